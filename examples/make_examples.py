#!/usr/bin/python3
"""Writes the demo's source files into this folder: a delimited and a fixed-width UTF-8 text file, an
MS Excel workbook (python3-xlwt) and a dBase III table with its memo file (python3-dbf, code page
1252). Accented Latin, Greek, Cyrillic, CJK and emoji; the DBF holds what its code page can.
Run by hand with Debian's python3 (which sees the python3-* packages); the results are committed."""
import datetime
import os

import dbf
import xlwt

here = os.path.dirname(os.path.abspath(__file__))


def text_files():
    with open(os.path.join(here, "products.csv"), "w", encoding="utf-8", newline="\n") as f:
        f.write("id;name;price\n"
                "1;Äpfel „Elstar“;2.50\n"
                "2;\"Pear; green\";3.10\n"
                "3;Σύκα (Greek figs);12.00\n"
                "4;\"Клубника \"\"Виктория\"\"\";4.20\n"
                "5;抹茶 (matcha);9.90\n"
                "6;Pizza 🍕;7.00\n")
    with open(os.path.join(here, "stock.txt"), "w", encoding="utf-8", newline="\n") as f:
        f.write("CODE QTY  PLACE\n"
                "A100   12 shelf 1\n"
                "B200    7 Süd-Lager\n"
                "C300 1500 倉庫 2\n")


def workbook():
    wb = xlwt.Workbook(encoding="utf-8")
    date = xlwt.easyxf(num_format_str="YYYY-MM-DD")
    s = wb.add_sheet("Orders")
    for c, h in enumerate(["id", "name", "amount", "since"]):
        s.write(0, c, h)
    rows = [
        (1, "Zoë Ørsted", 12.5, datetime.date(2024, 1, 31)),
        (2, "Σωκράτης Παπαδόπουλος", 7, datetime.date(2023, 12, 1)),
        (3, "Фёдор Михайлович", 0.125, datetime.date(1999, 12, 31)),
        (4, "東京商事 株式会社", 1500, datetime.date(2024, 3, 1)),
        (5, "Party 🎉 & Co.", -3.25, datetime.date(2024, 2, 29)),
    ]
    for r, (id_, name, amount, since) in enumerate(rows, start=1):
        s.write(r, 0, id_)
        s.write(r, 1, name)
        s.write(r, 2, amount)
        s.write(r, 3, since, date)
    wb.save(os.path.join(here, "orders.xls"))


def dbase_table():
    path = os.path.join(here, "customers.dbf")
    for old in (path, path[:-4] + ".dbt"):
        if os.path.exists(old):
            os.remove(old)
    table = dbf.Table(path, "NAME C(20); QTY N(6,0); PRICE N(10,2); NOTES M", dbf_type="db3", codepage="cp1252")
    table.open(dbf.READ_WRITE)
    table.append(("Müller Ærø", 3, 12.5, "Lieferung über Zürich"))
    table.append(("José Peña", -7, 0.13, "Œuvre complète — 20 €"))
    table.append(("Smith, John", 0, 0, ""))
    table.close()


text_files()
workbook()
dbase_table()
