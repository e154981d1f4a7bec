// PrintSheets.h: the player's deck as sheets for printing at home: nine backs and six sheets of fronts, three
// by three, generated at the largest card size and written as 300-dpi JPEG files into the Downloads folder.
#pragma once

#include <cstddef>

#include "EngTypes.h"

class LoadCards;

// The three print options as the sheets writer takes them (the player's record stores the same three bytes;
// its defaults are the profile's).
typedef struct _PrintSheetOptions {
    EngUInt8 images_size;  // 0: A4 page with margins, 1: the cards only
    EngUInt8 card_shape;   // 0, 1, 2: the print mode handed to the generator
    EngUInt8 blur;         // 0 no, 1 yes
} PrintSheetOptions;
static_assert(sizeof(PrintSheetOptions) == 3, "the print options are three bytes");
static_assert(offsetof(PrintSheetOptions, blur) == 2, "blur is the third byte");

enum {
    PRINT_CELL_W = 732,
    PRINT_CELL_H = 1039,
    PRINT_CELLS_ACROSS = 3,
    PRINT_CELLS_PER_SHEET = 9,
    PRINT_A4_W = 2480,
    PRINT_A4_H = 3508,
    PRINT_A4_OFFSET_X = 142,
    PRINT_A4_OFFSET_Y = 195,
    PRINT_CARDS_W = PRINT_CELL_W * 3,
    PRINT_CARDS_H = PRINT_CELL_H * 3,
    PRINT_NUM_FRONT_SHEETS = 6,
    PRINT_JPEG_QUALITY = 100,
    PRINT_DPI = 300,
    PRINT_PATH_SIZE = 600
};

#define PRINT_TEMP_FOLDER "PrintDeckGen"
#define PRINT_GEN_FOLDER "PrintDeck"
#define PRINT_OUTPUT_FOLDER "Plondervik Davave Printing"
#define PRINT_BACKS_FILE "Card Backs.jpg"
#define PRINT_FRONTS_FILE "Card Fronts %d.jpg"


// The sheet's size and the offset of its first cell for an images-size option (anything but 1 is the A4 page).
void PrintSheetsGeometry(int images_size, int* width, int* height, int* offset_x, int* offset_y);
// The card picture's name ("ah", "ts", ...) in a cell of a front sheet (1..6, cells 0..8); "" for an empty cell.
const char* PrintSheetsCellName(int sheet, int cell);

// Lays the generated pictures of a folder ("ba.tga" and the 52 fronts) onto the seven sheets and writes them
// into the output folder, overwriting files of the same names. 1 on success; files written before a failure
// stay. The notice hooks of the loader's game link (may be null) show the progress tokens.
char PrintSheetsWrite(const char* generated_folder, const char* output_folder, int images_size,
                      LoadCards* notices);

// Generates the current deck at print size into "PrintDeckGen/PrintDeck" of the data folder and writes the
// sheets into the output folder (null: "Plondervik Davave Printing" in Downloads, each made when missing; no other
// folder stands in for it). 1 on success.
char PrintSheetsGenerateDeck(LoadCards* loader, const PrintSheetOptions* options, const char* output_folder);
// Deletes the print pictures and their folder; "PrintDeckGen" stays.
char PrintSheetsRemoveGeneratedCards(LoadCards* loader);
// Generates the current deck again for play at the display quality.
char PrintSheetsRestoreDeck(LoadCards* loader);
// A whole job: two-colour suits while printing, the sheets, then the print pictures removed, the colour setting
// restored and the deck generated for play whatever happened. 1 when the sheets were written.
char PrintSheetsCreateFiles(LoadCards* loader, const PrintSheetOptions* options, const char* output_folder);
