#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the spreadsheet that a JSON description asks for, as a spreadsheet program would.

spreadsheets.py xlsx|ods OUT  (the description on standard input)

{"sheets": [{"name": "Data", "rows": [ROW, ...]}]}, a ROW a list of cells or
{"cells": [...], "repeat": N} (ods: one row element standing for N rows). A cell is null, a
number, a text, or {"v": 5.5, "fmt": "0.00"} (xlsx number format), {"v": 5.5, "shown": "5.50"}
(ods: the text shown), {"date": "2024-03-05T10:00:00"}, {"formula": "B2*1", "cached": 7.5}.
"""
import datetime
import io
import json
import re
import sys
import zipfile


def write_xlsx(book, out):
    import openpyxl

    workbook = openpyxl.Workbook()
    workbook.remove(workbook.active)
    cached = {}
    for index, sheet in enumerate(book["sheets"]):
        ws = workbook.create_sheet(sheet["name"])
        for r, row in enumerate(sheet["rows"], start=1):
            cells = row["cells"] if isinstance(row, dict) else row
            for c, value in enumerate(cells, start=1):
                if value is None:
                    continue
                cell = ws.cell(row=r, column=c)
                if isinstance(value, dict) and "date" in value:
                    cell.value = datetime.datetime.fromisoformat(value["date"])
                elif isinstance(value, dict) and "formula" in value:
                    cell.value = "=" + value["formula"]
                    cached[(index, cell.coordinate)] = value["cached"]
                elif isinstance(value, dict):
                    cell.value = value["v"]
                    if "fmt" in value:
                        cell.number_format = value["fmt"]
                else:
                    cell.value = value
    buffer = io.BytesIO()
    workbook.save(buffer)
    if not cached:
        open(out, "wb").write(buffer.getvalue())
        return
    # openpyxl writes formulas without a result: add the cached value, as Excel saves it.
    source = zipfile.ZipFile(buffer)
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as target:
        for item in source.infolist():
            data = source.read(item.filename)
            match = re.fullmatch(r"xl/worksheets/sheet(\d+)\.xml", item.filename)
            if match:
                text = data.decode()
                for (index, ref), value in cached.items():
                    if index + 1 == int(match.group(1)):
                        text = re.sub(r'(<c r="%s"[^>]*>)(<f>[^<]*</f>)(<v\s*/>|<v></v>)?' % ref,
                                      lambda m: m.group(1) + m.group(2) + "<v>%r</v>" % value,
                                      text)
                data = text.encode()
            target.writestr(item, data)


def write_ods(book, out):
    from odf.opendocument import OpenDocumentSpreadsheet
    from odf.table import Table, TableCell, TableRow
    from odf.text import P

    document = OpenDocumentSpreadsheet()
    for sheet in book["sheets"]:
        table = Table(name=sheet["name"])
        for row in sheet["rows"]:
            repeat = row.get("repeat", 1) if isinstance(row, dict) else 1
            cells = row["cells"] if isinstance(row, dict) else row
            element = TableRow(numberrowsrepeated=repeat) if repeat > 1 else TableRow()
            for value in cells:
                if value is None:
                    cell = TableCell()
                elif isinstance(value, dict) and "date" in value:
                    cell = TableCell(valuetype="date", datevalue=value["date"])
                    cell.addElement(P(text=value["date"]))
                elif isinstance(value, dict) and "formula" in value:
                    cell = TableCell(valuetype="float", value=value["cached"],
                                     formula="of:=" + value["formula"])
                    cell.addElement(P(text=repr(value["cached"])))
                elif isinstance(value, dict):
                    cell = TableCell(valuetype="float", value=value["v"])
                    cell.addElement(P(text=value.get("shown", repr(value["v"]))))
                elif isinstance(value, (int, float)):
                    cell = TableCell(valuetype="float", value=value)
                    cell.addElement(P(text=repr(value)))
                else:
                    cell = TableCell(valuetype="string")
                    cell.addElement(P(text=value))
                element.addElement(cell)
            # LibreOffice's own ending: the empty rest of the row.
            element.addElement(TableCell(numbercolumnsrepeated=1000))
            table.addElement(element)
        table.addElement(TableRow(numberrowsrepeated=1048000))
        document.spreadsheet.addElement(table)
    document.save(out)


def main():
    kind, out = sys.argv[1], sys.argv[2]
    book = json.load(sys.stdin)
    {"xlsx": write_xlsx, "ods": write_ods}[kind](book, out)


if __name__ == "__main__":
    main()
