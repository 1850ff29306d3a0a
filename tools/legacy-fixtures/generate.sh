#!/usr/bin/env bash
# Regenerates tests/data/legacy from LegacyFixtures.cs. Needs Debian's mono-mcs and
# mono-runtime (apt-get install mono-mcs mono-runtime); the build and CI do not.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="$here/../../tests/data/legacy"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mcs -nologo -nowarn:169 -out:"$work/LegacyFixtures.exe" "$here/LegacyFixtures.cs"
mkdir -p "$out"
mono "$work/LegacyFixtures.exe" "$out"
ls -l "$out"
