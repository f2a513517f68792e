"""The command line every art recipe takes: OUTDIR [--preview PNGDIR]."""

import os
import sys


def args(argv):
    """(outdir, preview dir or None) from a recipe's sys.argv; OUTDIR is made if missing."""
    rest = list(argv[1:])
    preview = None
    if "--preview" in rest:
        i = rest.index("--preview")
        if i + 1 >= len(rest):
            sys.exit("--preview needs a directory")
        preview = rest[i + 1]
        del rest[i:i + 2]
    if len(rest) != 1:
        sys.exit("usage: %s OUTDIR [--preview PNGDIR]" % os.path.basename(argv[0]))
    os.makedirs(rest[0], exist_ok=True)
    if preview:
        os.makedirs(preview, exist_ok=True)
    return rest[0], preview
