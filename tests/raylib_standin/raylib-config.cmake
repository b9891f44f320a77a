# Package file of the stand-in raylib: an imported target named raylib, as a
# real raylib install provides, with what a static build of it links.
include(CMakeFindDependencyMacro)
find_dependency(SDL2)
find_dependency(SDL2_image)
find_dependency(SDL2_mixer)
find_dependency(X11)

get_filename_component(_raylib_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(NOT TARGET raylib)
  add_library(raylib STATIC IMPORTED)
  set_target_properties(raylib PROPERTIES
    IMPORTED_LOCATION "${_raylib_prefix}/lib/libraylib.a"
    INTERFACE_INCLUDE_DIRECTORIES "${_raylib_prefix}/include"
    INTERFACE_LINK_LIBRARIES "SDL2::SDL2;SDL2_image::SDL2_image;SDL2_mixer::SDL2_mixer;X11::X11")
endif()
set(raylib_FOUND TRUE)
unset(_raylib_prefix)
