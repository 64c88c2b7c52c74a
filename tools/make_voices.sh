#!/usr/bin/env bash
# Speaks the terrorists' shouted lines and the pilot's calls of the opening cutscene with
# espeak-ng and writes them, roughened and shortened by sox, to content/resources/voices/ as mono
# 16-bit 22050 Hz WAV files. The lines are committed, so a build never runs this; espeak-ng and
# sox are content tools only (apt-get install espeak-ng sox). Their written lines, shown as
# subtitles, are in content/resources/voices/subtitles.json.
#
#     tools/make_voices.sh [OUT_DIR]
#
# Clips are addressed in content as "voices/<name>". espeak-ng's output is the same on every run
# of the same version, so regenerating changes nothing unless a line or a voice below changed.
set -euo pipefail

out="${1:-$(dirname "$0")/../content/resources/voices}"
mkdir -p "$out"
for tool in espeak-ng sox; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: apt-get install espeak-ng sox" >&2; exit 1; }
done

# name | voice | pitch (0..99) | words per minute | text
lines=$(cat <<'EOF'
alert_1|en+m3|38|190|Contact! Over there!
alert_2|en+m7|30|200|Intruder! Open fire!
alert_3|en+m1|45|185|He is here! Get him!
alert_4|en+m4|35|195|Enemy spotted!
alert_5|en+m2|42|205|Take cover! Shoot!
alert_6|en+m6|28|180|Alarm! Alarm!
death_1|en+m3|30|140|Aaargh!
death_2|en+m7|45|150|Urgh... no...
death_3|en+m1|25|130|Aaah!
pilot_1|en+m5|50|165|All aboard! Next stop, the drop zone.
pilot_2|en+m5|50|175|Green light! Go, go, go!
pilot_3|en+m5|50|175|Pull your chute!
EOF
)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
while IFS='|' read -r name voice pitch speed text; do
    espeak-ng -v "$voice" -p "$pitch" -s "$speed" -a 180 -w "$scratch/$name.wav" "$text"
    # Shouted over a radio: a band-limited, slightly overdriven voice, trimmed of silence.
    sox "$scratch/$name.wav" -r 22050 -c 1 -b 16 "$out/$name.wav" \
        silence 1 0.02 1% reverse silence 1 0.02 1% reverse \
        gain -6 highpass 300 lowpass 3400 overdrive 8 gain -n -1
    echo "voices/$name"
done <<< "$lines"
