#!/usr/bin/python3
"""Finishes the browser site after a build.

    finish_site.py SITE_DIR SERVICE_WORKER_TEMPLATE

Writes SITE_DIR/service-worker.js from the template with the site's version
(a hash of every file the site serves, so any change to any file makes a new
version) and the list of files it caches, then writes precompressed copies
(.gz, and .br where the brotli tool is installed) beside every file worth
compressing, for servers that hand them to browsers that accept them.
"""

import gzip
import hashlib
import os
import shutil
import subprocess
import sys

WORKER = "service-worker.js"
COMPRESSED_ENDINGS = (".gz", ".br")
WORTH_COMPRESSING = (".html", ".js", ".wasm", ".webmanifest", ".svg", ".json")


def site_files(site):
    """Every file the site serves, relative to it, except the worker itself
    and the compressed copies."""
    files = []
    for folder, _, names in os.walk(site):
        for name in names:
            path = os.path.relpath(os.path.join(folder, name), site).replace(os.sep, "/")
            if path != WORKER and not path.endswith(COMPRESSED_ENDINGS):
                files.append(path)
    return sorted(files)


def site_version(site, files):
    digest = hashlib.sha256()
    for path in files:
        with open(os.path.join(site, path), "rb") as file:
            content = file.read()
        digest.update(path.encode() + b"\0" + str(len(content)).encode() + b"\0" + content)
    return digest.hexdigest()[:16]


def write_if_different(path, content):
    try:
        with open(path, "rb") as file:
            if file.read() == content:
                return
    except OSError:
        pass
    with open(path, "wb") as file:
        file.write(content)


def write_worker(site, template, files):
    with open(template, encoding="utf-8") as file:
        text = file.read()
    listed = ",\n  ".join("'%s'" % path for path in ["./"] + files)
    text = text.replace("@SITE_VERSION@", site_version(site, files))
    text = text.replace("'@SITE_FILES@'", listed)
    write_if_different(os.path.join(site, WORKER), text.encode("utf-8"))


def compress(site):
    brotli = shutil.which("brotli")
    for path in site_files(site) + [WORKER]:
        if not path.endswith(WORTH_COMPRESSING):
            continue
        full = os.path.join(site, path)
        with open(full, "rb") as file:
            content = file.read()
        write_if_different(full + ".gz", gzip.compress(content, compresslevel=9, mtime=0))
        if brotli:
            subprocess.run([brotli, "--force", "--best", "--output=" + full + ".br", full],
                           check=True)
        elif os.path.exists(full + ".br"):
            os.remove(full + ".br")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    site, template = sys.argv[1], sys.argv[2]
    write_worker(site, template, site_files(site))
    compress(site)
    return 0


if __name__ == "__main__":
    sys.exit(main())
