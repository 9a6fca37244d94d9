#!/usr/bin/env bash
# Draws the game's interface icons as SVG and renders them to PNG in assets/icons/. Run it once
# after changing an icon; the PNG files are committed and are what the game ships, so neither the
# build nor the game needs rsvg-convert. The SVG sources are written to a temporary folder (or to
# ICON_SVG_DIR when set, to look at them) and are not kept.
#
# Needs: rsvg-convert (Debian: librsvg2-bin) and awk.
#
# Every icon follows one look: a bold shape with a top-to-bottom gradient, a thick dark outline
# (#2d1b45) and a soft white highlight on its upper half, on a transparent 128 x 128 canvas
# (the frame is drawn on 96 x 96 and rendered at 192 x 192, the arrow on 160 x 64 at 320 x 128, the
# gauge on 256 x 136 at 512 x 272: they are shown large). Stroked shapes (tick, close,
# back arrow) are drawn twice, a wide dark stroke under a narrower coloured one, so that their
# outline follows the round caps.
#
# | file            | what it is                                                            |
# | --------------- | --------------------------------------------------------------------- |
# | coin.png        | gold coin: rim, inner ring, embossed star                             |
# | gear.png        | the character's gear: a red helmet with a blue visor                  |
# | jetpack.png     | twin silver tanks on an orange harness, flames below                  |
# | star.png        | five-pointed gold star, rounded joins                                 |
# | lock.png        | padlock: steel shackle, gold body, dark keyhole                       |
# | tick.png        | thick green check mark                                                |
# | play_badge.png  | rewarded video: pink-purple screen with a white play triangle         |
# | video_x2.png    | the 2X video offer: pink-purple screen, teal medallion with a 2       |
# | video_x3.png    | the 3X video offer: orange-red screen, blue medallion with a 3        |
# | video_x5.png    | the 5X video offer: gold screen, red medallion with a 5, a sparkle    |
# | sound_on.png    | white speaker with two sound waves                                    |
# | sound_off.png   | white speaker with a red cross                                        |
# | vibration.png   | phone with shake marks on both sides                                  |
# | settings.png    | settings cog: eight teeth, steel blue, hub hole                       |
# | close.png       | thick red cross                                                       |
# | back.png        | thick white arrow pointing left                                       |
# | trophy.png      | gold cup with handles on a two-step base                              |
# | hand.png        | pointing hand (index finger up) with a blue cuff                      |
# | arrow.png       | the launch timing arrow, pointing right from its pivot at the left    |
# | gauge.png       | the launch timing arc: half a ring in the five bands of the timing    |
# | frame.png       | a nine-slice panel: cream inside a gold border (border 60 px a side)  |
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
out="$here/assets/icons"
mkdir -p "$out"
svg="${ICON_SVG_DIR:-$(mktemp -d)}"
mkdir -p "$svg"
if [ -z "${ICON_SVG_DIR:-}" ]; then trap 'rm -rf "$svg"' EXIT; fi

command -v rsvg-convert >/dev/null || { echo "make_icons: rsvg-convert is missing (apt-get install librsvg2-bin)" >&2; exit 1; }

ink="#2d1b45"

# A vertical gradient named $1 from $2 (top) to $3 (bottom).
grad() { echo "<linearGradient id=\"$1\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"$2\"/><stop offset=\"1\" stop-color=\"$3\"/></linearGradient>"; }
# The white gloss on the upper part of an icon: an ellipse at ($1,$2) with radii ($3,$4).
gloss() { echo "<ellipse cx=\"$1\" cy=\"$2\" rx=\"$3\" ry=\"$4\" fill=\"#ffffff\" opacity=\"0.35\"/>"; }

# A stroke with an outline: path $1 stroked $2 wide in dark ink, then $3 wide in $4; $5 the joins.
outlined() {
  local join="${5:-round}"
  echo "<path d=\"$1\" fill=\"none\" stroke=\"$ink\" stroke-width=\"$2\" stroke-linecap=\"round\" stroke-linejoin=\"$join\"/>"
  echo "<path d=\"$1\" fill=\"none\" stroke=\"$4\" stroke-width=\"$3\" stroke-linecap=\"round\" stroke-linejoin=\"$join\"/>"
}

# Writes $1.svg from stdin (the body), drawn on a $2 x $3 canvas, and renders it to PNG at $4
# times that size (pictures drawn large on screen are rendered larger, to stay sharp).
icon() {
  local name="$1" w="${2:-128}" h="${3:-128}" scale="${4:-1}"
  {
    echo "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"$w\" height=\"$h\" viewBox=\"0 0 $w $h\">"
    cat
    echo "</svg>"
  } > "$svg/$name.svg"
  rsvg-convert -w "$((w * scale))" -h "$((h * scale))" -o "$out/$name.png" "$svg/$name.svg"
  echo "make_icons: $name.png"
}

# A regular star path: $1 points around ($2,$3), outer radius $4, inner $5, first point up.
star_path() {
  awk -v n="$1" -v cx="$2" -v cy="$3" -v ro="$4" -v ri="$5" 'BEGIN {
    pi = atan2(0, -1); d = "";
    for (i = 0; i < 2 * n; i++) {
      r = (i % 2 == 0) ? ro : ri; a = -pi / 2 + i * pi / n;
      d = d sprintf("%s%.2f,%.2f ", (i == 0 ? "M" : "L"), cx + r * cos(a), cy + r * sin(a));
    }
    print d "Z";
  }'
}

# A cog outline: $1 teeth around ($2,$3), tip radius $4, root radius $5.
cog_path() {
  awk -v n="$1" -v cx="$2" -v cy="$3" -v ro="$4" -v ri="$5" 'BEGIN {
    pi = atan2(0, -1); d = ""; step = 2 * pi / n;
    for (i = 0; i < n; i++) {
      a = i * step - pi / 2;
      # root, rise, tip, tip, fall: teeth a little narrower at the tip
      split("-0.5 -0.28 -0.18 0.18 0.28", f, " ");
      split("0 0 1 1 0", t, " ");
      for (k = 1; k <= 5; k++) {
        r = t[k] ? ro : ri; b = a + f[k] * step;
        d = d sprintf("%s%.2f,%.2f ", (i == 0 && k == 1 ? "M" : "L"), cx + r * cos(b), cy + r * sin(b));
      }
    }
    print d "Z";
  }'
}

# A ring wedge from angle $1 to $2 (degrees, counter-clockwise from the right) around ($3,$4),
# radii $5 (outer) and $6 (inner), as on screen (y down in SVG).
wedge_path() {
  awk -v a0="$1" -v a1="$2" -v cx="$3" -v cy="$4" -v ro="$5" -v ri="$6" 'BEGIN {
    pi = atan2(0, -1); r0 = a0 * pi / 180; r1 = a1 * pi / 180; large = (a1 - a0 > 180) ? 1 : 0;
    printf "M%.2f,%.2f A%.2f,%.2f 0 %d,0 %.2f,%.2f L%.2f,%.2f A%.2f,%.2f 0 %d,1 %.2f,%.2f Z\n",
      cx + ro * cos(r0), cy - ro * sin(r0), ro, ro, large, cx + ro * cos(r1), cy - ro * sin(r1),
      cx + ri * cos(r1), cy - ri * sin(r1), ri, ri, large, cx + ri * cos(r0), cy - ri * sin(r0);
  }'
}

icon coin <<EOF
<defs>$(grad g "#ffe27a" "#f39c12")$(grad r "#f7b731" "#e07b00")</defs>
<circle cx="64" cy="66" r="54" fill="$ink"/>
<circle cx="64" cy="62" r="50" fill="url(#g)" stroke="$ink" stroke-width="7"/>
<circle cx="64" cy="62" r="35" fill="url(#r)" stroke="#c46a00" stroke-width="4"/>
<path d="$(star_path 5 64 64 22 10)" fill="#ffe9a0" stroke="#c46a00" stroke-width="3" stroke-linejoin="round"/>
$(gloss 48 32 22 10)
EOF

icon star <<EOF
<defs>$(grad g "#fff06a" "#f5a300")</defs>
<path d="$(star_path 5 64 72 58 26)" fill="$ink" stroke="$ink" stroke-width="12" stroke-linejoin="round"/>
<path d="$(star_path 5 64 68 56 25)" fill="url(#g)" stroke="$ink" stroke-width="7" stroke-linejoin="round"/>
$(gloss 56 44 16 8)
EOF

icon lock <<EOF
<defs>$(grad g "#ffd54a" "#e6901a")$(grad s "#e8eef5" "#8a9bb0")</defs>
$(outlined "M36,58 V42 a28,28 0 0 1 56,0 V58" 24 12 "url(#s)")
<rect x="18" y="56" width="92" height="64" rx="16" fill="url(#g)" stroke="$ink" stroke-width="7"/>
<circle cx="64" cy="82" r="10" fill="$ink"/>
<rect x="59" y="84" width="10" height="20" rx="4" fill="$ink"/>
$(gloss 50 68 26 6)
EOF

# Stroked marks: a wide dark stroke under a narrower coloured one.
mark() {
  local d="$1" top="$2" bottom="$3"
  echo "<defs>$(grad g "$top" "$bottom")</defs>"
  outlined "$d" 36 22 "url(#g)"
}

icon tick <<EOF
$(mark "M24,66 L52,94 L104,34" "#9bf05a" "#34b233")
EOF

icon close <<EOF
$(mark "M32,32 L96,96 M96,32 L32,96" "#ff7a6b" "#e0302a")
EOF

icon back <<EOF
$(mark "M100,64 H30 M56,36 L28,64 L56,92" "#ffffff" "#cfe3ff")
EOF

icon play_badge <<EOF
<defs>$(grad g "#ff7ac8" "#9b3cf0")</defs>
<rect x="10" y="22" width="108" height="84" rx="22" fill="url(#g)" stroke="$ink" stroke-width="7"/>
<path d="M52,44 L88,64 L52,84 Z" fill="#ffffff" stroke="$ink" stroke-width="6" stroke-linejoin="round"/>
$(gloss 52 38 34 8)
EOF

# The video offer of a multiplier: a play screen from $2 to $3 (top to bottom) with a medallion
# from $4 to $5 at its upper right holding the digit $6; $7 adds more on top. Drawn on 128 x 128,
# rendered twice as large: the double button shows it big.
video_badge() {
  icon "$1" 128 128 2 <<EOF
<defs>$(grad s "$2" "$3")$(grad m "$4" "$5")</defs>
<rect x="6" y="30" width="100" height="80" rx="22" fill="url(#s)" stroke="$ink" stroke-width="7"/>
<path d="M42,52 L74,70 L42,88 Z" fill="#ffffff" stroke="$ink" stroke-width="6" stroke-linejoin="round"/>
$(gloss 48 44 32 7)
<circle cx="98" cy="34" r="26" fill="url(#m)" stroke="$ink" stroke-width="6"/>
<ellipse cx="98" cy="24" rx="15" ry="6" fill="#ffffff" opacity="0.35"/>
<text x="98" y="47" font-family="Comfortaa, Lato, sans-serif" font-weight="bold" font-size="38" text-anchor="middle" fill="#ffffff" stroke="$ink" stroke-width="7" stroke-linejoin="round" paint-order="stroke">$6</text>
${7:-}
EOF
}

video_badge video_x2 "#ff7ac8" "#9b3cf0" "#5ef0c8" "#13a58a" 2
video_badge video_x3 "#ffb04a" "#f0442a" "#6ac8ff" "#2a62e0" 3
video_badge video_x5 "#ffe45a" "#f59a12" "#ff6a7a" "#d0203a" 5 \
  "<path d=\"$(star_path 4 22 22 14 5)\" fill=\"#ffffff\" stroke=\"$ink\" stroke-width=\"4\" stroke-linejoin=\"round\"/>"

speaker='<path d="M18,50 H40 L70,26 V102 L40,78 H18 Z" fill="#ffffff" stroke="'$ink'" stroke-width="7" stroke-linejoin="round"/>'

icon sound_on <<EOF
$speaker
$(outlined "M84,48 a22,22 0 0 1 0,32" 16 7 "#ffffff")
$(outlined "M96,32 a42,42 0 0 1 0,64" 16 7 "#ffffff")
EOF

icon sound_off <<EOF
<defs>$(grad g "#ff7a6b" "#e0302a")</defs>
$speaker
$(outlined "M84,48 L112,80 M112,48 L84,80" 20 10 "url(#g)")
EOF

icon vibration <<EOF
<defs>$(grad g "#7fd3ff" "#2f7de0")</defs>
<rect x="40" y="14" width="48" height="100" rx="12" fill="url(#g)" stroke="$ink" stroke-width="7"/>
<rect x="48" y="26" width="32" height="64" rx="4" fill="#e8f6ff"/>
<circle cx="64" cy="101" r="5" fill="#e8f6ff"/>
$(outlined "M24,40 L14,52 L24,64 L14,76 L24,88 M104,40 L114,52 L104,64 L114,76 L104,88" 14 6 "#ffffff")
EOF

icon settings <<EOF
<defs>$(grad g "#c9dcf2" "#5a7ca6")</defs>
<path d="$(cog_path 8 64 66 56 42)" fill="$ink" stroke="$ink" stroke-width="8" stroke-linejoin="round"/>
<path d="$(cog_path 8 64 63 54 40)" fill="url(#g)" stroke="$ink" stroke-width="7" stroke-linejoin="round"/>
<circle cx="64" cy="63" r="17" fill="#3d5a80" stroke="$ink" stroke-width="7"/>
$(gloss 52 40 18 7)
EOF

icon trophy <<EOF
<defs>$(grad g "#ffe27a" "#f39c12")$(grad b "#a0643c" "#6b3a1e")</defs>
$(outlined "M34,30 C6,30 8,66 40,66 M94,30 C122,30 120,66 88,66" 18 8 "#f5b82e")
<path d="M30,16 H98 V44 C98,70 82,84 64,84 C46,84 30,70 30,44 Z" fill="url(#g)" stroke="$ink" stroke-width="7" stroke-linejoin="round"/>
<rect x="54" y="82" width="20" height="16" fill="#e6901a" stroke="$ink" stroke-width="6"/>
<rect x="34" y="96" width="60" height="20" rx="6" fill="url(#b)" stroke="$ink" stroke-width="7"/>
<path d="$(star_path 5 64 46 13 6)" fill="#fff3c0"/>
$(gloss 50 28 14 6)
EOF

icon gear <<EOF
<defs>$(grad g "#ff7a6b" "#d62f2f")$(grad v "#9be7ff" "#2f7de0")</defs>
<path d="M16,86 C16,40 38,16 66,16 C94,16 114,40 114,80 L114,96 C114,104 108,108 100,108 L30,108 C22,108 16,102 16,94 Z" fill="url(#g)" stroke="$ink" stroke-width="7" stroke-linejoin="round"/>
<path d="M50,54 H108 C112,54 114,58 114,62 V80 C114,86 110,88 106,88 H58 C52,88 46,82 46,74 V58 C46,56 48,54 50,54 Z" fill="url(#v)" stroke="$ink" stroke-width="7" stroke-linejoin="round"/>
<path d="M30,50 C34,34 46,26 60,24" fill="none" stroke="#ffffff" stroke-width="7" stroke-linecap="round" opacity="0.6"/>
<rect x="60" y="60" width="28" height="8" rx="4" fill="#ffffff" opacity="0.6"/>
EOF

icon jetpack <<EOF
<defs>$(grad s "#f4f8fc" "#8a9bb0")$(grad o "#ffb347" "#f06a00")$(grad f "#fff27a" "#ff5e1a")</defs>
<path d="M30,96 L38,124 L46,96 Z M82,96 L90,124 L98,96 Z" fill="url(#f)" stroke="$ink" stroke-width="5" stroke-linejoin="round"/>
<rect x="20" y="18" width="36" height="82" rx="16" fill="url(#s)" stroke="$ink" stroke-width="7"/>
<rect x="72" y="18" width="36" height="82" rx="16" fill="url(#s)" stroke="$ink" stroke-width="7"/>
<rect x="48" y="36" width="32" height="52" rx="8" fill="url(#o)" stroke="$ink" stroke-width="7"/>
<rect x="20" y="52" width="36" height="10" fill="#f06a00" stroke="$ink" stroke-width="4"/>
<rect x="72" y="52" width="36" height="10" fill="#f06a00" stroke="$ink" stroke-width="4"/>
<rect x="28" y="26" width="8" height="22" rx="4" fill="#ffffff" opacity="0.7"/>
<rect x="80" y="26" width="8" height="22" rx="4" fill="#ffffff" opacity="0.7"/>
EOF

icon hand <<EOF
<defs>$(grad g "#ffe2c4" "#f2b48a")$(grad c "#7fd3ff" "#2f7de0")</defs>
<path d="M50,66 V20 C50,10 66,10 66,20 V58 C66,52 80,52 80,60 C80,54 94,54 94,62 C94,56 108,56 108,66 V88 C108,104 96,114 80,114 H66 C54,114 46,108 40,98 L24,76 C20,70 28,62 36,68 L50,80 Z" fill="url(#g)" stroke="$ink" stroke-width="7" stroke-linejoin="round"/>
<path d="M54,22 V44" stroke="#ffffff" stroke-width="5" stroke-linecap="round" opacity="0.6"/>
<rect x="56" y="104" width="54" height="20" rx="6" fill="url(#c)" stroke="$ink" stroke-width="7" transform="rotate(-8 83 114)"/>
EOF

icon arrow 160 64 2 <<EOF
<defs>$(grad g "#ffffff" "#ffd36b")</defs>
<path d="M18,24 H112 V10 L150,32 L112,54 V40 H18 C8,40 8,24 18,24 Z" fill="url(#g)" stroke="$ink" stroke-width="7" stroke-linejoin="round"/>
<circle cx="20" cy="32" r="14" fill="#ff8c1a" stroke="$ink" stroke-width="6"/>
EOF

# The timing bands as the arrow's angle picks them: 0-10 Ok, 10-20 Totally Epic, 20-45 Epic,
# 45-90 Awesome, 90-180 Ok, each in its rating's colour; the pivot sits at the bottom centre.
icon gauge 256 136 2 <<EOF
<path d="$(wedge_path 0 180 128 128 124 58)" fill="$ink"/>
<path d="$(wedge_path 0 10 128 128 118 64)" fill="#a2faff"/>
<path d="$(wedge_path 10 20 128 128 118 64)" fill="#ff6bf9"/>
<path d="$(wedge_path 20 45 128 128 118 64)" fill="#00ea38"/>
<path d="$(wedge_path 45 90 128 128 118 64)" fill="#ffef3f"/>
<path d="$(wedge_path 90 180 128 128 118 64)" fill="#a2faff"/>
<path d="$(wedge_path 0 180 128 128 118 104)" fill="#ffffff" opacity="0.25"/>
EOF

icon frame 96 96 2 <<EOF
<defs>$(grad g "#ffe27a" "#e6901a")$(grad i "#fffaf0" "#ffe9c7")</defs>
<rect x="4" y="4" width="88" height="88" rx="26" fill="url(#g)" stroke="$ink" stroke-width="6"/>
<rect x="16" y="16" width="64" height="64" rx="16" fill="url(#i)" stroke="#c46a00" stroke-width="3"/>
EOF

echo "make_icons: $(ls "$out"/*.png | wc -l) icons in $out"
