#!/usr/bin/env bash
# Makes the workbooks that the tests cannot write themselves, with LibreOffice (Debian's
# libreoffice-calc-nogui): the .xls files, and an .xlsx and .ods of the standard sheet as a real
# spreadsheet program writes them. The tests compare them with the same expected rows as the
# files they write; change both together. Run from anywhere; it writes beside itself.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

header='<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
 <number:date-style style:name="N1"><number:day number:style="long"/><number:text>-</number:text><number:month number:style="long"/><number:text>-</number:text><number:year number:style="long"/></number:date-style>
 <style:style style:name="ce1" style:family="table-cell" style:parent-style-name="Default" style:data-style-name="N1"/>
</office:automatic-styles>
<office:body><office:spreadsheet>'
footer='</office:spreadsheet></office:body></office:document>'

notes='<table:table table:name="Catatan"><table:table-row><table:table-cell office:value-type="string"><text:p>bukan data</text:p></table:table-cell></table:table-row></table:table>'

headings='<table:table-row>
 <table:table-cell office:value-type="string"><text:p>NIP</text:p></table:table-cell>
 <table:table-cell office:value-type="string"><text:p>Tgl Gaji</text:p></table:table-cell>
 <table:table-cell office:value-type="string"><text:p>Periode</text:p></table:table-cell>
 <table:table-cell office:value-type="string"><text:p>Tahun</text:p></table:table-cell>
 <table:table-cell office:value-type="string"><text:p>Kantor</text:p></table:table-cell>
 <table:table-cell office:value-type="string"><text:p>Gaji Pokok</text:p></table:table-cell>
 <table:table-cell office:value-type="string"><text:p>Keterangan</text:p></table:table-cell>
</table:table-row>'

num() { echo "<table:table-cell office:value-type=\"float\" office:value=\"$1\"><text:p>$1</text:p></table:table-cell>"; }
str() { echo "<table:table-cell office:value-type=\"string\"><text:p>$1</text:p></table:table-cell>"; }
day() { echo "<table:table-cell table:style-name=\"ce1\" office:value-type=\"date\" office:date-value=\"$1\"><text:p>$1</text:p></table:table-cell>"; }
empty='<table:table-cell/>'

data="<table:table-row>$(num 123)$(day 2024-01-15)$(str Januari)$(num 2024)$(str 'KANTOR PUSAT')$(num 1500000)$(str 'Ya, &quot;lunas&quot;')</table:table-row>
<table:table-row>$empty$(day 2024-01-15)$(str Januari)$(num 2024)$(str 'CABANG BANDUNG')$(str 2.750.000)<table:table-cell office:value-type=\"string\"><text:p>baris satu</text:p><text:p>baris dua</text:p></table:table-cell></table:table-row>
<table:table-row>$(num 123)$(day 2024-02-29)$(str Februari)$(num 2024)$(str 'KANTOR PUSAT')$(num 1500000)</table:table-row>
<table:table-row>$empty</table:table-row>
<table:table-row>$(str 00045678)$empty$(str Maret)$(num 2024)$empty$(num 2.5)$(str 'Café; ü')</table:table-row>"

write() { # name, tables
    printf '%s\n%s\n%s\n' "$header" "$2" "$footer" > "$work/$1.fods"
}
write standard "$notes<table:table table:name=\"Sheet1\">$headings$data</table:table>"
write headings "<table:table table:name=\"Sheet1\">$headings</table:table>"
write lembar1 "<table:table table:name=\"Lembar1\">$headings$data</table:table>"

cd "$work"
soffice --headless --convert-to xls:"MS Excel 97" standard.fods headings.fods lembar1.fods >/dev/null
soffice --headless --convert-to xlsx:"Calc MS Excel 2007 XML" standard.fods >/dev/null
soffice --headless --convert-to ods standard.fods >/dev/null
cp standard.xls headings.xls lembar1.xls standard.xlsx standard.ods "$here/"
