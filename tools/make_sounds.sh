#!/usr/bin/env bash
# Generates the game's sounds into assets/audio/ as mono 22050 Hz OGG Vorbis files. Run it once
# after changing a sound; the OGG files are committed and are what the game ships, so neither
# the build nor the game needs espeak-ng or sox. sox runs in repeatable mode (-R: fixed noise
# seeds, fixed stream serials), so the same tools give the same bytes on every run.
#
# Needs: sox with OGG Vorbis support (Debian: sox, libsox-fmt-all) and espeak-ng.
#
# What each clip is (file name = the index of the list it fills, where it fills one):
#
# | file               | what it is                                                         |
# | ------------------ | ------------------------------------------------------------------ |
# | music_loop.ogg     | background music: 4 bars at 120 bpm (8 s exactly, loops cleanly),  |
# |                    | C - Am - F - G with a plucked arpeggio, pad, bass, soft kick, hat   |
# | click_0.ogg        | button sound 0: short bright tick                                   |
# | click_1.ogg        | button sound 1: softer, lower "tock"                                |
# | tap.ogg            | start button / consent answer: rising pop                          |
# | upgrade.ogg        | accepted upgrade: quick rising chime C E G C                       |
# | coin_counter.ogg   | coin total counting up: ten quick coin ticks                       |
# | slide_start.ogg    | the slide starts: swelling whoosh                                  |
# | flight_loop.ogg    | in flight: wind, 2 s loop                                          |
# | ground_impact.ogg  | landing: low thud with a puff of dirt                              |
# | jetpack_0.ogg ...  | jetpack sound of jetpack 0 to 8, each a 2 s thrust loop with its   |
# | jetpack_8.ogg      | own noise colour, hum pitch and flutter (table in make_jetpacks)   |
# | gear_reveal.ogg    | a gear is revealed: sparkling upward sweep and a bell chord        |
# | jetpack_reveal.ogg | a jetpack is revealed: whoosh up into a bright major chord         |
# | box_appear.ogg     | the reveal box appears: soft thump and shimmer                     |
# | game_over.ogg      | game over screen: short brass-like fanfare                         |
# | voice_00.ogg       | voice 0, game start:  "Welcome back! Ready to fly?"                |
# | voice_01.ogg       | voice 1, slide:       "Here we go!"                                |
# | voice_02.ogg       | voice 2, slide:       "Let's slide!"                               |
# | voice_03.ogg       | voice 3, slide:       "Hold on tight!"                             |
# | voice_04.ogg       | voice 4, launch:      "Awesome!"                                   |
# | voice_05.ogg       | voice 5, launch:      "Epic!"                                      |
# | voice_06.ogg       | voice 6, launch:      "Totally Epic!"                              |
# | voice_07.ogg       | voice 7, run end:     "What a flight!"                             |
# | voice_08.ogg       | voice 8, game over:   "Nice run!"                                  |
# | voice_09.ogg       | voice 9, game over:   "Great distance!"                            |
# | voice_10.ogg       | voice 10, game over:  "Try again, fly further!"                    |
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/assets/audio"

for tool in sox espeak-ng; do
  if ! command -v "$tool" >/dev/null; then
    echo "make_sounds: $tool is missing (Debian: apt-get install sox libsox-fmt-all espeak-ng)" >&2
    exit 1
  fi
done
if ! sox -h 2>/dev/null | grep -q 'vorbis'; then
  echo "make_sounds: sox cannot write OGG Vorbis (Debian: apt-get install libsox-fmt-all)" >&2
  exit 1
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/zc_sounds.XXXXXX")"
trap 'rm -rf -- "$work"' EXIT
mkdir -p "$out"

HI=44100  # sounds are built at 44.1 kHz (whole samples per eighth note), shipped at 22.05 kHz
S() { sox -R -V1 "$@"; }
# new FILE EFFECTS...: a mono 44.1 kHz file made from nothing
new() { local f="$1"; shift; S -r "$HI" -n -c 1 -b 16 "$f" "$@"; }
# ship NAME IN.wav PEAK_DB: normalise, downmix and encode the shipped clip
ship() { S "$2" -r 22050 -c 1 -C 0 "$out/$1.ogg" gain -n "$3"; }
# fold IN OUT SECONDS: the loop's first SECONDS with everything after it (tails, echoes) mixed
# back onto its start, so that the wrap is seamless
fold() {
  S "$1" "$work/fold_body.wav" trim 0 "$3"
  S "$1" "$work/fold_tail.wav" trim "$3"
  S "$work/fold_tail.wav" "$work/fold_tail_padded.wav" pad 0 "$3" trim 0 "$3"
  S -m -v 1 "$work/fold_body.wav" -v 1 "$work/fold_tail_padded.wav" "$2"
}
# xloop IN OUT SECONDS FADE: a SECONDS loop from a longer noise, its end crossfaded (equal
# power) into the audio just before its start (for sounds without a beat, like wind)
xloop() {
  local in="$1" o="$2" len="$3" x="$4"
  S "$in" "$work/x_body.wav" trim "$x" "$(awk -v l="$len" -v x="$x" 'BEGIN { print l - x }')"
  S "$in" "$work/x_tail.wav" trim "$len" "$x" fade q 0 "$x" "$x"
  S "$in" "$work/x_head.wav" trim 0 "$x" fade q "$x"
  S -m -v 1 "$work/x_tail.wav" -v 1 "$work/x_head.wav" "$work/x_mix.wav"
  S "$work/x_body.wav" "$work/x_mix.wav" "$o"
}

# ---- background music -------------------------------------------------------------------------
make_music() {
  local chords=("C3 C4 E4 G4" "A2 A3 C4 E4" "F2 F3 A3 C4" "G2 G3 B3 D4")
  local arps=("C5 E5 G5 C6 G5 E5 C5 E5" "A4 C5 E5 A5 E5 C5 A4 C5" "F4 A4 C5 F5 C5 A4 F4 A4" "G4 B4 D5 G5 D5 B4 G4 B4")
  local eighth=11025s bar=88200s
  local arp=() pad=() bass=() drums=()
  for i in 0 1 2 3; do
    read -r root n1 n2 n3 <<<"${chords[$i]}"
    new "$work/pad_$i.wav" synth "$bar" triangle "$n1" triangle "$n2" triangle "$n3" remix - fade q 0.08 "$bar" 0.4 gain -14
    pad+=("$work/pad_$i.wav")
    new "$work/bass_$i.wav" synth 22050s sine "$root" fade q 0.01 22050s 0.15 gain -6
    bass+=("$work/bass_$i.wav" "$work/bass_$i.wav" "$work/bass_$i.wav" "$work/bass_$i.wav")
    local j=0
    for note in ${arps[$i]}; do
      new "$work/arp_${i}_$j.wav" synth "$eighth" pluck "$note" fade q 0.002 "$eighth" 0.04 gain -8
      arp+=("$work/arp_${i}_$j.wav")
      j=$((j + 1))
    done
  done
  # One beat: a soft kick, then a quiet hat on the off-beat.
  new "$work/kick.wav" synth 0.12 sine 110:45 fade q 0.002 0.12 0.1 gain -8
  new "$work/hat.wav" synth 0.04 whitenoise highpass 6000 fade q 0.001 0.04 0.035 gain -22
  S "$work/kick.wav" "$work/kick_pad.wav" pad 0 "$((11025 * 2 - 5292))s"
  S "$work/hat.wav" "$work/hat_pad.wav" pad 11025s "$((11025 - 1764))s"
  S -m "$work/kick_pad.wav" "$work/hat_pad.wav" "$work/beat.wav" trim 0 22050s
  for _ in $(seq 16); do drums+=("$work/beat.wav"); done

  S "${arp[@]}" "$work/arp.wav"
  S "${pad[@]}" "$work/pad.wav"
  S "${bass[@]}" "$work/bass.wav"
  S "${drums[@]}" "$work/drums.wav"
  S -m -v 1 "$work/arp.wav" -v 0.9 "$work/pad.wav" -v 0.8 "$work/bass.wav" -v 0.7 "$work/drums.wav" "$work/mix.wav"
  # Echo and room; their tails past the 8 s are folded back onto the start.
  S "$work/mix.wav" "$work/wet.wav" pad 0 2 echo 0.8 0.7 375 0.25 reverb 30 50 60
  fold "$work/wet.wav" "$work/music.wav" 352800s
  ship music_loop "$work/music.wav" -6
}

# ---- interface --------------------------------------------------------------------------------
make_interface() {
  new "$work/c0a.wav" synth 0.05 sine 1500 fade q 0.001 0.05 0.045
  new "$work/c0b.wav" synth 0.05 whitenoise highpass 3000 fade q 0 0.05 0.048 gain -12
  S -m "$work/c0a.wav" "$work/c0b.wav" "$work/click_0.wav"
  ship click_0 "$work/click_0.wav" -4

  new "$work/click_1.wav" synth 0.08 sine 700:480 fade q 0.002 0.08 0.07
  ship click_1 "$work/click_1.wav" -5

  new "$work/tap.wav" synth 0.13 sine 260:950 fade q 0.004 0.13 0.1
  ship tap "$work/tap.wav" -4

  new "$work/upgrade.wav" synth 0.7 pluck C5 pluck E5 pluck G5 pluck C6 delay 0 0.07 0.14 0.21 remix - \
    fade q 0 0.7 0.3 pad 0 0.2 reverb 20
  ship upgrade "$work/upgrade.wav" -3

  local ticks=()
  for i in $(seq 0 9); do
    local f=2093
    if [ $((i % 2)) -eq 1 ]; then f=2637; fi
    new "$work/tick_$i.wav" synth 0.05 square "$f" fade q 0.001 0.05 0.045 pad 0 0.03 gain -10
    ticks+=("$work/tick_$i.wav")
  done
  S "${ticks[@]}" "$work/coins.wav"
  S "$work/coins.wav" "$work/coin_counter.wav" pad 0 0.1 reverb 15
  ship coin_counter "$work/coin_counter.wav" -6
}

# ---- the run ----------------------------------------------------------------------------------
make_run() {
  new "$work/sw_noise.wav" synth 0.7 pinknoise highpass 300 lowpass 3500 fade q 0.3 0.7 0.35
  new "$work/sw_tone.wav" synth 0.7 sine 180:520 fade q 0.3 0.7 0.35 gain -18
  S -m "$work/sw_noise.wav" "$work/sw_tone.wav" "$work/slide_start.wav"
  ship slide_start "$work/slide_start.wav" -4

  new "$work/wind_raw.wav" synth 3 pinknoise lowpass 900 highpass 120
  xloop "$work/wind_raw.wav" "$work/wind_loop.wav" 2 0.5
  S "$work/wind_loop.wav" "$work/flight_loop.wav" tremolo 1 30
  ship flight_loop "$work/flight_loop.wav" -8

  new "$work/thud.wav" synth 0.45 sine 95:38 fade q 0.002 0.45 0.4
  new "$work/dirt.wav" synth 0.2 brownnoise lowpass 700 fade q 0.001 0.2 0.18 pad 0 0.25 gain -4
  S -m "$work/thud.wav" "$work/dirt.wav" "$work/ground_impact.wav"
  ship ground_impact "$work/ground_impact.wav" -2
}

# ---- jetpacks ---------------------------------------------------------------------------------
# Each is a 2 s loop: a noise (colour and band) crossfaded into a loop, plus a hum whose
# frequency makes whole cycles in 2 s, with a flutter (tremolo) of a whole number of Hz.
make_jetpacks() {
  # index  noise       noise filter                        hum               flutter
  local table=(
    "0 pinknoise  lowpass 2500                             sawtooth:55:-16   8:25"
    "1 whitenoise bandpass 1200 900                        sine:80:-14       6:55"
    "2 brownnoise lowpass 600                              square:45:-18     10:30"
    "3 whitenoise highpass 3000                            sawtooth:110:-20  16:15"
    "4 pinknoise  bandpass 700 500                         sine:220:-18      5:20"
    "5 pinknoise  lowpass 1500                             square:98:-17     12:45"
    "6 whitenoise highpass 1500                            triangle:65:-14   4:60"
    "7 brownnoise lowpass 1200                             sawtooth:73:-15   14:35"
    "8 pinknoise  bandpass 2200 1600                       triangle:147:-15  3:40"
  )
  for row in "${table[@]}"; do
    # shellcheck disable=SC2086  # the filter is several words on purpose
    set -- $row
    local i="$1" noise="$2"
    shift 2
    local filter=()
    while [ $# -gt 2 ]; do filter+=("$1"); shift; done
    IFS=: read -r wave hz humdb <<<"$1"
    IFS=: read -r rate depth <<<"$2"
    new "$work/jn_$i.wav" synth 3 "$noise" "${filter[@]}"
    xloop "$work/jn_$i.wav" "$work/jl_$i.wav" 2 0.4
    new "$work/jh_$i.wav" synth 2 "$wave" "$hz" gain "$humdb"
    S -m "$work/jl_$i.wav" "$work/jh_$i.wav" "$work/jm_$i.wav"
    S "$work/jm_$i.wav" "$work/jetpack_$i.wav" tremolo "$rate" "$depth"
    ship "jetpack_$i" "$work/jetpack_$i.wav" -5
  done
}

# ---- reveals and the game over ----------------------------------------------------------------
make_reveals() {
  new "$work/gr_sweep.wav" synth 0.5 sine 600:2400 tremolo 24 60 fade q 0.02 0.5 0.1 gain -8
  new "$work/gr_bell.wav" synth 1.0 pluck E6 pluck G#6 pluck B6 remix - fade q 0 1.0 0.6
  S "$work/gr_bell.wav" "$work/gr_bell_late.wav" pad 0.45 0
  S -m "$work/gr_sweep.wav" "$work/gr_bell_late.wav" "$work/gr.wav"
  S "$work/gr.wav" "$work/gear_reveal.wav" pad 0 0.4 reverb 40
  ship gear_reveal "$work/gear_reveal.wav" -3

  new "$work/jr_whoosh.wav" synth 0.5 pinknoise highpass 500 fade q 0.4 0.5 0.1 gain -6
  new "$work/jr_chord.wav" synth 1.2 pluck C5 pluck E5 pluck G5 pluck C6 pluck E6 remix - fade q 0 1.2 0.7
  S "$work/jr_chord.wav" "$work/jr_chord_late.wav" pad 0.45 0
  S -m "$work/jr_whoosh.wav" "$work/jr_chord_late.wav" "$work/jr.wav"
  S "$work/jr.wav" "$work/jetpack_reveal.wav" pad 0 0.4 reverb 40
  ship jetpack_reveal "$work/jetpack_reveal.wav" -3

  new "$work/ba_thump.wav" synth 0.25 sine 140:60 fade q 0.002 0.25 0.2
  new "$work/ba_shimmer.wav" synth 0.6 triangle G5 triangle B5 triangle D6 remix - tremolo 18 50 fade q 0.05 0.6 0.4 gain -10
  S "$work/ba_shimmer.wav" "$work/ba_shimmer_late.wav" pad 0.08 0
  S -m "$work/ba_thump.wav" "$work/ba_shimmer_late.wav" "$work/box_appear.wav"
  ship box_appear "$work/box_appear.wav" -3

  # G4 C5 E5 G5, then a held C major: sawtooths softened like brass.
  local notes=()
  for n in G4 C5 E5 G5; do
    new "$work/fan_$n.wav" synth 0.16 sawtooth "$n" lowpass 2200 fade q 0.01 0.16 0.04 pad 0 0.02
    notes+=("$work/fan_$n.wav")
  done
  new "$work/fan_end.wav" synth 0.9 sawtooth C5 sawtooth E5 sawtooth G5 sawtooth C6 remix - lowpass 2600 \
    tremolo 5 10 fade q 0.02 0.9 0.5
  S "${notes[@]}" "$work/fan_end.wav" "$work/fanfare.wav"
  S "$work/fanfare.wav" "$work/game_over.wav" pad 0 0.4 reverb 35
  ship game_over "$work/game_over.wav" -4
}

# ---- voice-over -------------------------------------------------------------------------------
make_voices() {
  local lines=(
    "Welcome back! Ready to fly?"
    "Here we go!"
    "Let's slide!"
    "Hold on tight!"
    "Awesome!"
    "Epic!"
    "Totally Epic!"
    "What a flight!"
    "Nice run!"
    "Great distance!"
    "Try again, fly further!"
  )
  for i in "${!lines[@]}"; do
    local name
    name="$(printf 'voice_%02d' "$i")"
    espeak-ng -v en-us+m3 -s 150 -p 62 -a 160 -w "$work/$name.raw.wav" "${lines[$i]}"
    # Trim the synthesiser's silence at both ends, keep a breath around the words.
    S "$work/$name.raw.wav" "$work/$name.wav" highpass 90 \
      silence 1 0.01 0.3% reverse silence 1 0.01 0.3% reverse pad 0.03 0.08
    ship "$name" "$work/$name.wav" -1
  done
}

make_music
make_interface
make_run
make_jetpacks
make_reveals
make_voices

total=$(du -cb "$out"/*.ogg | tail -1 | cut -f1)
echo "make_sounds: wrote $(ls "$out"/*.ogg | wc -l) clips to $out ($((total / 1024)) KB)"
