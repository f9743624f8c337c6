#!/usr/bin/env bash
# The recovery case: the responses of a 300 S body in a 20 S sheet at 7 x 7 stations and six
# periods, computed by sheetbatch and written as EDI files, then inverted by sheetinvert from a
# uniform 20 S start. Run it in an empty folder with the suite's programs on PATH:
#   bash run.sh [FOLDER OF THIS EXAMPLE]
set -euo pipefail
here=${1:-$(dirname "$0")}
cp "$here"/body64.dat "$here"/start64.dat "$here"/periods6.dat "$here"/points.dat \
   "$here"/stations49.csv "$here"/recovery_data.ans .
sheetbatch --edi edi --stations stations49.csv < recovery_data.ans > sweep.log
sheetinvert --model start64.dat --grid 64,64 --edi edi --out recovered \
  --region 5,5,60,60 --bounds 1,3000 --target-rms 1.0 --threads 2
