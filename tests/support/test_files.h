// Files as the tests see them: whole contents read and written, the names in
// a folder, and a fresh folder of a test's own.
#ifndef COILRUSH_TESTS_TEST_FILES_H
#define COILRUSH_TESTS_TEST_FILES_H

#include <filesystem>
#include <set>
#include <string>

std::string ReadFile(const std::filesystem::path &path);
void WriteFile(const std::filesystem::path &path, const std::string &content);
std::set<std::string> EntriesOf(const std::filesystem::path &folder);
// A new empty folder under the system's temporary folder, its name starting
// with prefix; empty when none could be made.
std::filesystem::path MakeTempFolder(const std::string &prefix);

#endif
