#!/usr/bin/env bash
# Makes the demo episode's sounds in assets/sounds/ (committed; run again
# after changing a line here). Needs espeak-ng and sox:
#   apt-get install espeak-ng sox
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/assets/sounds"
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# The radio voice of the opening scene: Russian speech, narrowed to a radio band.
espeak-ng -v ru -s 140 -p 35 -w "$tmp/voice.wav" \
  "Внимание, оперативник. Связь с базой Мурок потеряна. Пройдите склад и лаборатории и доберитесь до башни связи."
sox "$tmp/voice.wav" -r 11025 -c 1 -b 16 "$out/voice_intro.wav" \
  highpass 300 lowpass 3000 overdrive 4 gain -n -2 pad 0.2 0.3

# The closing scene's voice in the radio tower, through the same radio band.
espeak-ng -v ru -s 140 -p 35 -w "$tmp/outro.wav" \
  "Башня связи на линии. Сигнал принят. Отличная работа, оперативник. Помощь уже в пути."
sox "$tmp/outro.wav" -r 11025 -c 1 -b 16 "$out/voice_outro.wav" \
  highpass 300 lowpass 3000 overdrive 4 gain -n -2 pad 0.2 0.3

# The looping ambience: a low hum with slow wind, eight seconds that repeat
# without a seam (whole tremolo cycles, no fades at the ends).
sox -n -r 11025 -c 1 -b 16 "$tmp/wind.wav" synth 8 brownnoise lowpass 500 tremolo 0.25 70 gain -n -9
sox -n -r 11025 -c 1 -b 16 "$tmp/hum.wav" synth 8 sine 55 sine 110 gain -n -16
sox -m "$tmp/wind.wav" "$tmp/hum.wav" -b 8 "$out/ambient_wind.wav" gain -n -3

# The portal: a rising sweep with a shimmer.
sox -n -r 11025 -c 1 -b 16 "$out/portal_whoosh.wav" synth 1.6 sine 150-1400 tremolo 18 60 \
  fade q 0.1 1.6 0.6 gain -n -3

# A heavy door opening: a low thump and a scrape.
sox -n -r 11025 -c 1 -b 16 "$tmp/thump.wav" synth 0.25 sine 70-40 fade q 0 0.25 0.2
sox -n -r 11025 -c 1 -b 16 "$tmp/scrape.wav" synth 0.9 pinknoise lowpass 900 fade q 0.05 0.9 0.4 gain -10
sox "$tmp/thump.wav" "$tmp/scrape.wav" "$out/door_heavy.wav" gain -n -3

ls -l "$out"
