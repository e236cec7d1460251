#!/usr/bin/env bash
# Fetches the two German PDFs of texlive-lang-german's documentation
# (l2kurz.pdf, microtype-DE.pdf) that the search benchmark and the search
# tests use as real documents, into the folder given (default:
# build/debian-pdfs). Needs Debian's package sources; the tests skip these
# cases without the files.
set -euo pipefail
dest=${1:-build/debian-pdfs}
if [ -f "$dest/l2kurz.pdf" ] && [ -f "$dest/microtype-DE.pdf" ]; then exit 0; fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get download texlive-lang-german >/dev/null && dpkg-deb -x texlive-lang-german_*.deb x)
mkdir -p "$dest"
for f in l2kurz.pdf microtype-DE.pdf; do
  cp "$(find "$work/x" -name "$f" -print -quit)" "$dest/$f"
done
echo "Wrote $dest/l2kurz.pdf and $dest/microtype-DE.pdf"
