#!/usr/bin/env python3
"""Writes the Excel 97-2003 workbooks of the gift import.

- resources/templates/兑换商品资料导入模板.xls: the template that lies beside
  the program, its first worksheet holding the six column titles;
- tests/data/gifts/<case>.xls: the import test's workbooks, one per case of
  tests/data/gifts/cases.json (the test writes the same cases as .xlsx).

Run from the repository after changing the cases; commit what it writes.
Needs python3-xlwt (apt install python3-xlwt), only for this script; run it with
the interpreter that package serves (/usr/bin/python3 scripts/gen_gift_workbooks.py).
"""
import json
import os
import sys

import xlwt

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TITLES = ["商品编号", "商品名称", "条形码", "库存数量", "兑换积分", "备注"]


def write_book(path, sheets):
    book = xlwt.Workbook(encoding="utf-8")
    bold = xlwt.easyxf("font: bold on")
    for sheet in sheets:
        ws = book.add_sheet(sheet["name"])
        for r, row in enumerate(sheet["rows"]):
            for c, cell in enumerate(row):
                if cell is None:
                    continue
                if isinstance(cell, bool):
                    raise ValueError("no Boolean cells in the cases")
                ws.write(r, c, cell, bold if r == 0 and sheet.get("boldTitles") else xlwt.Style.default_style)
    book.save(path)


def main():
    template = os.path.join(ROOT, "resources", "templates", "兑换商品资料导入模板.xls")
    os.makedirs(os.path.dirname(template), exist_ok=True)
    write_book(template, [{"name": "Sheet1", "rows": [TITLES], "boldTitles": True}])

    data = os.path.join(ROOT, "tests", "data", "gifts")
    with open(os.path.join(data, "cases.json"), encoding="utf-8") as f:
        cases = json.load(f)["cases"]
    for case in cases:
        write_book(os.path.join(data, case["name"] + ".xls"), case["sheets"])
    print("wrote the template and %d test workbooks" % len(cases), file=sys.stderr)


if __name__ == "__main__":
    main()
