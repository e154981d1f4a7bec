// PrintJob.cpp: the print screen's job handed to the sheets writer.
#include "PrintJob.h"

#include "PrintSheets.h"

char DeckPrintCreateFiles(LoadCards* loader, const EngUInt8 options[3], const char* output_folder) {
    PrintSheetOptions o;
    o.images_size = options[0];
    o.card_shape = options[1];
    o.blur = options[2];
    return PrintSheetsCreateFiles(loader, &o, output_folder);
}
