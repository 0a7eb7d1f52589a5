# The reader's own sources, which need neither the program's settings nor widgets. The fuzzing
# build under tests/workbook/fuzz compiles the same list with clang.
set(WORKBOOK_READER_SOURCES
    Cell.cpp Cell.h
    CsvSheet.cpp CsvSheet.h
    Fault.cpp Fault.h
    OdsSheet.cpp OdsSheet.h
    ReadOptions.h
    SheetSource.h
    Utf8Decoder.cpp Utf8Decoder.h
    WorkbookReader.cpp WorkbookReader.h
    XlsSheet.cpp XlsSheet.h
    XlsxSheet.cpp XlsxSheet.h
    XlsxStyles.cpp XlsxStyles.h
    XmlNumber.cpp XmlNumber.h
    XmlPart.cpp XmlPart.h
    ZipEntry.cpp ZipEntry.h
    ZipPackage.cpp ZipPackage.h
)
