"""The MIME type a file name gets from a shared-mime-info database.

Usage: mime_type.py MIME_FOLDER NAME=EXPECTED_TYPE...

Reads the globs2 file that update-mime-database wrote and applies the
rules of the shared-mime-info specification: the heaviest glob wins, of
equal weights the longest pattern; a case-sensitive match is tried first,
then the lower-cased name. Prints each name with the type found and exits
with 1 when any differs from the one expected.
"""
import fnmatch
import os
import sys


def read_globs(folder):
    globs = []
    with open(os.path.join(folder, "globs2"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            fields = line.rstrip("\n").split(":")
            weight, mime, pattern = int(fields[0]), fields[1], fields[2]
            case_sensitive = len(fields) > 3 and "cs" in fields[3].split(",")
            globs.append((weight, mime, pattern, case_sensitive))
    return globs


def type_of(name, globs):
    for candidate, sensitive_only in ((name, False), (name.lower(), True)):
        best = None
        for weight, mime, pattern, case_sensitive in globs:
            if sensitive_only and case_sensitive:
                continue
            if fnmatch.fnmatchcase(candidate, pattern):
                key = (weight, len(pattern))
                if best is None or key > best[0]:
                    best = (key, mime)
        if best:
            return best[1]
    return "application/octet-stream"


def main():
    globs = read_globs(sys.argv[1])
    failed = False
    for case in sys.argv[2:]:
        name, expected = case.rsplit("=", 1)
        found = type_of(name, globs)
        print(f"  {name}: {found}")
        failed |= found != expected
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
