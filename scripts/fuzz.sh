#!/usr/bin/env bash
# Builds the fuzz targets of the XLS and DBF readers with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, seeds their corpora with the reader fixtures and runs each for a while.
# A crash, hang or out-of-bounds read stops the script with the failing input in the build folder.
#   env: FUZZ_SECONDS per target (default 20), BUILD_DIR (default build), CXX_FUZZ (default clang++)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${BUILD_DIR:-build}/fuzz
seconds=${FUZZ_SECONDS:-20}
cxx=${CXX_FUZZ:-clang++}
fixtures=tests/fixtures/readers
mkdir -p "$out"

platform=(platform/string_utils.cpp platform/utf8_chars.cpp platform/number_text.cpp platform/format_settings.cpp
          platform/code_page_decoder.cpp platform/text_encoding.cpp)
xls=(import/readers/file_reader.cpp import/readers/compound_file.cpp import/readers/biff_records.cpp
     import/readers/biff_chars.cpp import/readers/biff_values.cpp import/readers/xls_read.cpp)
dbf=(import/readers/file_reader.cpp import/readers/dbf_read.cpp import/readers/dbf_memo.cpp
     import/readers/dbf_code_pages.cpp)
flags=(-std=c++20 -g -O1 -I. -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)

"$cxx" "${flags[@]}" -o "$out/xls_read_fuzz" tests/import/readers/fuzz/xls_read_fuzz.cpp "${xls[@]}" "${platform[@]}"
"$cxx" "${flags[@]}" -o "$out/dbf_read_fuzz" tests/import/readers/fuzz/dbf_read_fuzz.cpp "${dbf[@]}" "${platform[@]}"

# Seeds: the fixture workbooks as they are; each fixture table with its memo behind a length prefix.
mkdir -p "$out/corpus-xls" "$out/corpus-dbf"
cp "$fixtures"/*.xls "$out/corpus-xls/"
for table in "$fixtures"/*.dbf; do
  memo=
  for m in "${table%.dbf}".dbt "${table%.dbf}".fpt; do [ -f "$m" ] && memo=$m; done
  size=$(stat -c %s "$table")
  seed="$out/corpus-dbf/$(basename "$table").seed"
  printf "\\x$(printf %02x $((size & 255)))\\x$(printf %02x $((size >> 8 & 255)))" > "$seed"
  cat "$table" ${memo:+"$memo"} >> "$seed"
done

for target in xls dbf; do
  log="$out/${target}_read_fuzz.log"
  if ! (cd "$out" && "./${target}_read_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
          -print_final_stats=1 "corpus-$target" > "${target}_read_fuzz.log" 2>&1); then
    tail -40 "$log" >&2
    echo "fuzz: ${target}_read_fuzz failed (input saved in $out)" >&2
    exit 1
  fi
  echo "fuzz: ${target}_read_fuzz $(grep -o 'stat::number_of_executed_units: [0-9]*' "$log") in ${seconds} s, no failure"
done
