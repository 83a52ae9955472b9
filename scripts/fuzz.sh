#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer (a build
# folder of their own) and runs them side by side for a while, each on a corpus seeded with fixtures:
#   xls_read_fuzz, dbf_read_fuzz      the XLS and DBF readers
#   xls_import_fuzz, dbf_import_fuzz  the engine end to end on XLS and DBF input into a bulk-load stream
#   template_fuzz                     the template reader: parse, write back, read again, same result
#   text_read_fuzz                    the text reader in small blocks against large ones, then the text
#                                     source end to end
# A crash, hang, leak or out-of-bounds read stops the script with the failing input in the build folder.
#   env: FUZZ_SECONDS per target (default 20), BUILD_DIR (default build), JOBS (default: all cores),
#        CXX_FUZZ (default clang++), CC_FUZZ (default clang)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${BUILD_DIR:-build}/fuzz
seconds=${FUZZ_SECONDS:-20}
jobs=${JOBS:-$(nproc)}
fixtures=tests/fixtures/readers
targets=(xls_read_fuzz dbf_read_fuzz xls_import_fuzz dbf_import_fuzz template_fuzz text_read_fuzz)
mkdir -p "$out"
rm -f "$out"/crash-* "$out"/leak-* "$out"/timeout-* "$out"/oom-* "$out"/slow-unit-*

cmake -S . -B "$out/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_BUILD_FUZZERS=ON -DKV_BUILD_WIZARD=OFF \
  -DCMAKE_C_COMPILER="${CC_FUZZ:-clang}" -DCMAKE_CXX_COMPILER="${CXX_FUZZ:-clang++}" > "$out/cmake.log"
cmake --build "$out/build" -j "$jobs" --target "${targets[@]}" > "$out/build.log" || { tail -40 "$out/build.log" >&2; exit 1; }

# Seeds: the fixture workbooks as they are; each fixture table with its memo behind a length prefix;
# the example template and templates of every file type.
mkdir -p "$out/corpus-xls" "$out/corpus-dbf" "$out/corpus-template" "$out/corpus-text"
cp "$fixtures"/*.xls examples/*.xls "$out/corpus-xls/"
for table in "$fixtures"/*.dbf examples/*.dbf; do
  memo=
  for m in "${table%.dbf}".dbt "${table%.dbf}".fpt; do [ -f "$m" ] && memo=$m; done
  size=$(stat -c %s "$table")
  seed="$out/corpus-dbf/$(basename "$table").seed"
  printf "\\x$(printf %02x $((size & 255)))\\x$(printf %02x $((size >> 8 & 255)))" > "$seed"
  cat "$table" ${memo:+"$memo"} >> "$seed"
done
cp examples/*.itm "$out/corpus-template/"
for type in 0 1 2 3; do
  printf '[CONNECTION]\nHost=h\n[FILE_00]\nDatabase=d\nTable=t\nFileName=f\nImportType=%s\n[FILE_00_MAP]\na=1\nb=A1-A3\n' \
    "$type" > "$out/corpus-template/type$type.itm"
  printf '[FILE_00_DATA_FORMATS_A]\nCharCase=1\n[FILE_00_DATA_FORMATS_A_REPLACEMENTS]\nItem_0=x=y\n' \
    >> "$out/corpus-template/type$type.itm"
done

# Each text fixture behind the two bytes that choose a block size and a line limit.
for text in tests/fixtures/text/*.csv tests/fixtures/text/*.txt; do
  { printf '\x05\x40'; cat "$text"; } > "$out/corpus-text/$(basename "$text").seed"
done

# The program of a target and its corpus.
program() {
  case $1 in
    template_*) echo build/tests/import/jobs/$1 ;;
    text_*) echo build/tests/platform/$1 ;;
    *) echo build/tests/import/readers/$1 ;;
  esac
}
corpus() { case $1 in xls_*) echo corpus-xls ;; dbf_*) echo corpus-dbf ;; text_*) echo corpus-text ;; *) echo corpus-template ;; esac; }

pids=()
for target in "${targets[@]}"; do
  (cd "$out" && "./$(program "$target")" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
     -print_final_stats=1 "$(corpus "$target")" > "$target.log" 2>&1) &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    echo "fuzz: $target $(grep -o 'stat::number_of_executed_units: [0-9]*' "$out/$target.log") in ${seconds} s, no failure"
  else
    tail -40 "$out/$target.log" >&2
    echo "fuzz: $target failed (input saved in $out)" >&2
    failed=1
  fi
done
exit $failed
