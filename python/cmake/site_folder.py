# SPDX-License-Identifier: MIT
"""Prints the folder where this Python finds packages installed below the prefix given: python3 site_folder.py PREFIX.

A folder this Python already looks in, when one lies in the prefix's lib/
(/usr, /usr/local, ~/.local as the user's site, a virtual environment's
own); else the one its installation scheme gives that prefix, which a
Python installed there looks in.
"""

import os
import site
import sys
import sysconfig


def main() -> None:
    prefix = os.path.realpath(sys.argv[1])
    known = site.getsitepackages() + [site.getusersitepackages()]
    for folder in known:
        below = os.path.relpath(os.path.realpath(folder), prefix).split(os.sep)
        if below[0] == "lib":
            print(folder)
            return
    scheme = "nt" if os.name == "nt" else "posix_prefix"
    print(sysconfig.get_path("purelib", scheme, vars={"base": prefix, "platbase": prefix}))


main()
