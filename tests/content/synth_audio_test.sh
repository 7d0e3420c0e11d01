#!/usr/bin/env bash
# Synthesises the fixture papers' audio twice into scratch trees and checks
# that every listening question got a small mono MP3 and that both runs wrote
# the same bytes.
set -euo pipefail
python=$1 script=$2 content_root=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$python" "$script" --content-root "$content_root" --source-root "$scratch/a" >/dev/null
"$python" "$script" --content-root "$content_root" --source-root "$scratch/b" >/dev/null

for q in 1 2; do
  file="$scratch/a/tests/listening/test1/assets/audio/q$q/q0$q.mp3"
  [[ -s "$file" ]] || { echo "missing audio for question $q: $file"; exit 1; }
  size=$(stat -c %s "$file")
  (( size > 1500 && size < 200000 )) || { echo "question $q: implausible MP3 size $size"; exit 1; }
  head -c 2 "$file" | od -An -tx1 | grep -qiE 'ff f[2-3a-f]|49 44' || { echo "question $q: not an MP3"; exit 1; }
done
diff -r "$scratch/a" "$scratch/b" >/dev/null || { echo "two runs wrote different files"; exit 1; }
echo "synth_audio: fixture audio written and reproducible"
