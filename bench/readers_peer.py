"""Peer readers for readers_bench: python3-xlrd reads every cell of the first worksheet of an .xls,
python3-dbfread every record of a .dbf with its values converted, its text in the code page given
as third argument. Prints "seconds rows"."""
import sys
import time

kind, path = sys.argv[1], sys.argv[2]
start = time.perf_counter()
if kind == "xls":
    import xlrd
    sheet = xlrd.open_workbook(path).sheet_by_index(0)
    rows = 0
    for r in range(sheet.nrows):
        sheet.row_values(r)
        rows += 1
else:
    import dbfread
    rows = sum(1 for _ in dbfread.DBF(path, encoding=sys.argv[3]))
print("%.3f %d" % (time.perf_counter() - start, rows))
