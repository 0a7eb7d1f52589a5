#!/usr/bin/env bash
# Makes the salary sheet that the import tests read as a spreadsheet program writes it, with
# LibreOffice (Debian's libreoffice-calc-nogui): gaji.xls, gaji.xlsx and gaji.ods. The tests
# expect the same list from them as from the sheets they write themselves (tst_importscreen.cpp,
# standardSalaryRows); change both together. Run from anywhere; it writes beside itself.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

num() { echo "<table:table-cell office:value-type=\"float\" office:value=\"$1\"><text:p>$1</text:p></table:table-cell>"; }
str() { echo "<table:table-cell office:value-type=\"string\"><text:p>$1</text:p></table:table-cell>"; }
day() { echo "<table:table-cell table:style-name=\"ce1\" office:value-type=\"date\" office:date-value=\"$1\"><text:p>$1</text:p></table:table-cell>"; }
empty='<table:table-cell/>'

headings=""
for h in NIP "Tgl Gaji" Periode Tahun Kantor "Gaji Pokok" "Tunj Jabatan" Transport Insentif Bonus Lain-lain \
    "Iuran Kop" "Pot Kop" JPK Pinjaman Kasbon "Pot Kend" Absensi Lain-lain; do
    headings+="$(str "$h")"
done

cat > "$work/gaji.fods" <<FODS
<?xml version="1.0" encoding="UTF-8"?>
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
<office:body><office:spreadsheet>
<table:table table:name="Catatan"><table:table-row>$(str 'bukan data')</table:table-row></table:table>
<table:table table:name="Sheet1">
<table:table-row>$headings</table:table-row>
<table:table-row>$(num 7230001)$(day 2024-03-25)$(str Maret)$(num 2024)$(str 'KANTOR PUSAT')$(num 2500000)$(num 500000)$(num 300000)$empty$(num 0)</table:table-row>
<table:table-row>$(str 07230002)$(day 2024-03-25)$(str maret)$(num 2024)$(str 'CABANG BANDUNG')$(str 1.750.000)</table:table-row>
<table:table-row>$empty$(day 2024-03-25)$(str Maret)$(num 2024)$(str 'CABANG MEDAN')$(num 1000000)</table:table-row>
</table:table>
</office:spreadsheet></office:body></office:document>
FODS

cd "$work"
soffice --headless --convert-to xls:"MS Excel 97" gaji.fods >/dev/null
soffice --headless --convert-to xlsx:"Calc MS Excel 2007 XML" gaji.fods >/dev/null
soffice --headless --convert-to ods gaji.fods >/dev/null
cp gaji.xls gaji.xlsx gaji.ods "$here/"
