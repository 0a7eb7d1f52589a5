#!/usr/bin/env python3
"""Writes the seed corpus of the workbook fuzzers beside itself: the kept .xlsx and .ods of
../data re-packed with stored (not deflated) entries, so that mutations reach the XML, a few
small packages showing what the reader handles (inline strings, repeats, gaps, dates, a
declaration it refuses), and a few .csv files."""
import os
import zipfile

here = os.path.dirname(os.path.abspath(__file__))
data = os.path.join(here, '..', 'data')
os.makedirs(os.path.join(here, 'zip'), exist_ok=True)
os.makedirs(os.path.join(here, 'csv'), exist_ok=True)


def stored(name, entries, method=zipfile.ZIP_STORED):
    with zipfile.ZipFile(os.path.join(here, 'zip', name), 'w', method) as z:
        for entry, content in entries:
            z.writestr(entry, content)


def repack(source, name, skip=()):
    with zipfile.ZipFile(os.path.join(data, source)) as z:
        stored(name, [(i.filename, z.read(i.filename)) for i in z.infolist()
                      if not i.filename.startswith(skip)])


repack('standard.xlsx', 'libreoffice.xlsx', skip=('docProps/',))
repack('standard.ods', 'libreoffice.ods', skip=('Thumbnails/', 'Configurations2/', 'settings.xml', 'meta.xml'))

MAIN = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
PKG = 'http://schemas.openxmlformats.org/package/2006/relationships'


def xlsx(name, sheet_data, shared=None, styles=None, workbook_pr='', prolog='', method=zipfile.ZIP_STORED):
    rels = (f'<Relationships xmlns="{PKG}"><Relationship Id="rId1" Type="{REL}/worksheet" '
            'Target="worksheets/sheet1.xml"/>')
    entries = [('[Content_Types].xml', '<Types/>'),
               ('_rels/.rels', f'<Relationships xmlns="{PKG}"><Relationship Id="rId1" '
                               f'Type="{REL}/officeDocument" Target="xl/workbook.xml"/></Relationships>'),
               ('xl/workbook.xml', f'<workbook xmlns="{MAIN}" xmlns:r="{REL}">{workbook_pr}<sheets>'
                                   '<sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>')]
    if shared:
        rels += f'<Relationship Id="rId2" Type="{REL}/sharedStrings" Target="sharedStrings.xml"/>'
        entries.append(('xl/sharedStrings.xml', f'{prolog}<sst xmlns="{MAIN}">{shared}</sst>'))
    if styles:
        rels += f'<Relationship Id="rId3" Type="{REL}/styles" Target="/xl/styles.xml"/>'
        entries.append(('xl/styles.xml', f'<styleSheet xmlns="{MAIN}">{styles}</styleSheet>'))
    entries.append(('xl/_rels/workbook.xml.rels', rels + '</Relationships>'))
    entries.append(('xl/worksheets/sheet1.xml', f'<worksheet xmlns="{MAIN}"><sheetData>{sheet_data}</sheetData></worksheet>'))
    stored(name, entries, method)


xlsx('inline.xlsx', '<row r="1"><c r="A1" t="inlineStr"><is><t>NIP</t></is></c><c r="B1" t="inlineStr"><is>'
     '<r><t>Tgl</t></r><rPh><t>x</t></rPh></is></c></row><row r="3"><c r="B3"><v>123</v></c>'
     '<c r="C3" t="b"><v>1</v></c><c r="D3" t="e"><v>#N/A</v></c><c r="E3" t="str"><f>A1</f><v>a_x000D_b</v></c></row>')
xlsx('shared.xlsx', '<row><c t="s"><v>0</v></c><c t="s"><v>1</v></c></row><row><c s="1"><v>45306</v></c>'
     '<c s="2"><v>0.5</v></c><c><v>1.5E3</v></c></row>',
     shared='<si><t>A</t></si><si><r><t>B</t></r><r><t>C</t></r></si>',
     styles='<numFmts><numFmt numFmtId="164" formatCode="dd\\-mm\\-yyyy;@"/></numFmts><cellXfs><xf numFmtId="0"/>'
            '<xf numFmtId="164"/><xf numFmtId="20"/></cellXfs>',
     workbook_pr='<workbookPr date1904="1"/>')
xlsx('entities.xlsx', '<row r="1"><c r="A1" t="s"><v>0</v></c></row>',
     shared='<si><t>&amp;&lt;&#65;<![CDATA[<x>]]></t></si><!-- c --><?pi x?>')
# A sheet large enough to be inflated on a thread of its own, deflated to a few kilobytes.
xlsx('large.xlsx', '<row><c><v>1</v></c><c t="inlineStr"><is><t>Pegawai</t></is></c><c s="1"><v>45306</v></c></row>'
     * 4000 + '<row><c><v>2</v></c></row>', method=zipfile.ZIP_DEFLATED)
xlsx('doctype.xlsx', '<row r="1"><c r="A1" t="s"><v>0</v></c></row>',
     shared='<si><t>&a;</t></si>', prolog='<!DOCTYPE sst [<!ENTITY a "b">]>')

NS = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
      'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
      'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"')


def ods(name, rows):
    stored(name, [('mimetype', 'application/vnd.oasis.opendocument.spreadsheet'),
                  ('content.xml', f'<office:document-content {NS}><office:body><office:spreadsheet>'
                                  f'<table:table table:name="Sheet1">{rows}</table:table>'
                                  '</office:spreadsheet></office:body></office:document-content>')])


ods('repeats.ods', '<table:table-header-rows><table:table-row><table:table-cell office:value-type="string">'
    '<text:p>A<text:s text:c="2"/>B<text:tab/><text:span>C</text:span></text:p><text:p>D</text:p>'
    '</table:table-cell></table:table-row></table:table-header-rows>'
    '<table:table-row table:number-rows-repeated="3"><table:table-cell table:number-columns-repeated="2" '
    'office:value-type="float" office:value="7"/><table:covered-table-cell/>'
    '<table:table-cell office:value-type="date" office:date-value="2024-01-15"/>'
    '<table:table-cell office:value-type="boolean" office:boolean-value="true"/></table:table-row>'
    '<table:table-row table:number-rows-repeated="5"><table:table-cell/></table:table-row>'
    '<table:table-row><table:table-cell office:value-type="string" office:string-value="x">'
    '<office:annotation><text:p>n</text:p></office:annotation></table:table-cell></table:table-row>')


def csv(name, content):
    with open(os.path.join(here, 'csv', name), 'wb') as f:
        f.write(content)


csv('comma.csv', b'NIP,Tgl Gaji,Gaji Pokok\n123,15-01-2024,1500000\n,15-01-2024,"2.750.000"\n')
csv('semicolon-bom-crlf.csv', '\ufeffNIP;Keterangan\r\n00045678;"Caf\u00e9; \u00fc"\r\n\r\n1;"a ""b""\r\nc"\r\n'.encode())
csv('tab.csv', b'a\tb\n1\t2\r3\t"x"y\n')


# The XML tokenizer's seeds: the first byte chooses the chunk size the document arrives in.
os.makedirs(os.path.join(here, 'xml'), exist_ok=True)


def xml(name, chunk, content):
    with open(os.path.join(here, 'xml', name), 'wb') as f:
        f.write(bytes([chunk]) + content.encode())


xml('sheet.xml', 0, '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'
    f'<worksheet xmlns="{MAIN}" xmlns:r="r"><sheetData><row r="1" spans="1:3"><c r="A1" s="1" t="s"><v>0</v></c>'
    '<c r="B1" t="inlineStr"><is><t xml:space="preserve"> a &amp; b </t></is></c><c r="C1"><f>1+2</f><v>3</v>'
    '</c></row><row r="2"><c r="A2" t="str"><v>&#65;&#x1F600;</v></c></row></sheetData></worksheet>')
xml('content.xml', 1, f'<office:document-content {NS}><office:body><office:spreadsheet><table:table '
    'table:name="Sheet1"><table:table-row><table:table-cell office:value-type="float" office:value="1.5E+6">'
    '<text:p>1<text:s text:c="2"/>5</text:p></table:table-cell></table:table-row></table:table></office:spreadsheet>'
    '</office:body></office:document-content>')
xml('markup.xml', 2, '\ufeff<?xml version=\'1.0\'?><!-- c --><?pi x?><a b="1\r\n2" c=\'&lt;&quot;\'>'
    't<![CDATA[<x>]]]>\r\n<!---->&#13;<?t?><e/></a> <!-- end -->\n')
xml('doctype.xml', 3, '<?xml version="1.0"?><!DOCTYPE a [<!ENTITY e "x">]><a>&e;</a>')
xml('refused.xml', 4, '<a b="1" b="2"><c>]]></c></a>')
