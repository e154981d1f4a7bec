// PrintSheets.cpp: generating the deck at print size and laying its pictures out on the seven JPEG sheets.
#include "PrintSheets.h"

#include <cstdio>
#include <cstring>

#include "Cards.h"
#include "Decks.h"
#include "EngDebug.h"
#include "EngFile.h"
#include "EngFolders.h"
#include "Jpeg/EngJpeg.h"
#include "EngMemory.h"
#include "EngTga.h"
#include "LoadCards.h"
#include "PrefFolder.h"

namespace {

// Hearts, spades, diamonds, clubs, each ace to king; the last two cells of sheet 6 stay empty.
const char* const kFrontCells[PRINT_NUM_FRONT_SHEETS * PRINT_CELLS_PER_SHEET] = {
    "ah", "2h", "3h", "4h", "5h", "6h", "7h", "8h", "9h", "th", "jh", "qh", "kh",
    "as", "2s", "3s", "4s", "5s", "6s", "7s", "8s", "9s", "ts", "js", "qs", "ks",
    "ad", "2d", "3d", "4d", "5d", "6d", "7d", "8d", "9d", "td", "jd", "qd", "kd",
    "ac", "2c", "3c", "4c", "5c", "6c", "7c", "8c", "9c", "tc", "jc", "qc", "kc",
    "",   ""};

// Alpha-blends the source over what lies beneath, keeping the sheet opaque.
const EngTgaAlphaType kBlendOver = 4;

// A null loader is accepted so that PrintSheetsWrite can run without notices. Either hook may be
// missing without affecting the other.
void ShowNotice(LoadCards* loader, const char* token) {
    if (!loader) {
        return;
    }
    const LoadCardsGameLink* link = loader->GetLink();
    if (link->show_notice) {
        link->show_notice(link->notice_user, token);
    }
    if (link->hide_notice) {
        link->hide_notice(link->notice_user);
    }
}

// One sheet buffer serves all the front sheets, so this wipes the previous cards before the next
// are blended in. Setting every bit gives opaque white whatever the channel order.
void FillWhite(EngTga* sheet) {
    for (EngInt32 i = 0; i < sheet->m_width * sheet->m_height; i++) {
        sheet->m_data[i] = 0xFFFFFFFFu;
    }
}

// Copies one card picture, scaled to a cell, into the cell at the position given.
char PlaceCard(EngTga* sheet, const char* path, int x, int y) {
    EngTga card;
    // A picture that cannot be loaded fails the whole job through the callers, rather than leaving
    // a blank cell on a printed sheet.
    if (!card.LoadFromFile(path, 1)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not load <%s>", path);
        return 0;
    }
    if (!sheet->FillFromOtherTga(0, 0, -1, -1, &card, x, y, PRINT_CELL_W, PRINT_CELL_H, 0, 0, kBlendOver, 0, 1.0f,
                                 0)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not copy <%s>", path);
        return 0;
    }
    return 1;
}

char SaveSheet(EngTga* sheet, const char* folder, const char* name) {
    char path[PRINT_PATH_SIZE];
    // snprintf returns the length the whole path needs, so a result of 600 or more means it was
    // cut short. Such a path is refused, since the sheet would be written under the wrong name.
    if (snprintf(path, sizeof(path), "%s/%s", folder, name) >= (int)sizeof(path)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Path too long");
        return 0;
    }
    if (!EngJpegSaveToFileFromTga(path, sheet, PRINT_JPEG_QUALITY, PRINT_DPI)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not write <%s>", path);
        return 0;
    }
    return 1;
}

// The print folder in the user's Downloads folder: a whole path, of a usable length, named so and there.
char IsDownloadsPrintFolder(const char* path) {
    // A null path counts as length 0 and so fails the first test below, before any character is
    // read.
    const size_t len = path ? strlen(path) : 0;
    const size_t tail = strlen("/" PRINT_OUTPUT_FOLDER);
    // The length test has to come first: it keeps path + len - tail inside the string. The limit
    // of 500 leaves room in the 600-byte path buffers for a slash and a file name.
    return len > tail && len < 500 && path[0] == '/' && !strcmp(path + len - tail, "/" PRINT_OUTPUT_FOLDER) &&
           EngFileDirectoryExists(path);
}

}  // namespace

// The A4 offsets centre the block of nine cards: (2480 - 3 * 732) / 2 = 142 across and (3508 - 3 *
// 1039) / 2 = 195.5, cut to 195, down. The cards-only sheet is exactly 2196 by 3117. All four
// outputs must be non-null.
void PrintSheetsGeometry(int images_size, int* width, int* height, int* offset_x, int* offset_y) {
    const char cards_only = images_size == 1;
    *width = cards_only ? PRINT_CARDS_W : PRINT_A4_W;
    *height = cards_only ? PRINT_CARDS_H : PRINT_A4_H;
    *offset_x = cards_only ? 0 : PRINT_A4_OFFSET_X;
    *offset_y = cards_only ? 0 : PRINT_A4_OFFSET_Y;
}

const char* PrintSheetsCellName(int sheet, int cell) {
    // Out-of-range arguments give the same empty name as an unused cell, so callers need only test
    // the first character.
    if (sheet < 1 || sheet > PRINT_NUM_FRONT_SHEETS || cell < 0 || cell >= PRINT_CELLS_PER_SHEET) {
        return "";
    }
    // Sheets count from 1 and cells from 0: sheet 2, cell 4 is entry 13, "as". Sheet 6, cell 6 is
    // entry 51, "kc", the last card.
    return kFrontCells[(sheet - 1) * PRINT_CELLS_PER_SHEET + cell];
}

// Writes the backs first and then the fronts, reusing one sheet in memory. It needs the pictures
// to be generated already and the output folder to exist, as it creates neither.
char PrintSheetsWrite(const char* generated_folder, const char* output_folder, int images_size,
                      LoadCards* notices) {
    if (!generated_folder || !generated_folder[0] || !output_folder || !output_folder[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No folder");
        return 0;
    }
    int width = 0, height = 0, ox = 0, oy = 0;
    PrintSheetsGeometry(images_size, &width, &height, &ox, &oy);
    ShowNotice(notices, "Print_CreatingCardBackPic");
    EngTga sheet;
    if (!sheet.CreateWithColour(width, height, 32, 1.0f, 1.0f, 1.0f, 1.0f)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not create the sheet");
        return 0;
    }
    char path[PRINT_PATH_SIZE];
    // The same back picture fills all nine cells, so its path is built once.
    if (snprintf(path, sizeof(path), "%s/ba.tga", generated_folder) >= (int)sizeof(path)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Path too long");
        return 0;
    }
    for (int cell = 0; cell < PRINT_CELLS_PER_SHEET; cell++) {
        // Cells run left to right, then down. Cell 5 is column 2, row 1, which on the A4 page puts
        // its corner at x = 142 + 2 * 732 = 1606 and y = 195 + 1039 = 1234.
        const int x = ox + (cell % PRINT_CELLS_ACROSS) * PRINT_CELL_W;
        const int y = oy + (cell / PRINT_CELLS_ACROSS) * PRINT_CELL_H;
        if (!PlaceCard(&sheet, path, x, y)) {
            return 0;
        }
    }
    if (!SaveSheet(&sheet, output_folder, PRINT_BACKS_FILE)) {
        return 0;
    }
    for (int n = 1; n <= PRINT_NUM_FRONT_SHEETS; n++) {
        // Needed for the first front sheet too, because the buffer still holds the nine backs.
        FillWhite(&sheet);
        ShowNotice(notices, "Print_CreatingCardFrontsPic");
        for (int cell = 0; cell < PRINT_CELLS_PER_SHEET; cell++) {
            const char* name = PrintSheetsCellName(n, cell);
            // Skips the two unused cells of the last sheet, which stay white.
            if (!name[0]) {
                continue;
            }
            if (snprintf(path, sizeof(path), "%s/%s.tga", generated_folder, name) >= (int)sizeof(path)) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Path too long");
                return 0;
            }
            const int x = ox + (cell % PRINT_CELLS_ACROSS) * PRINT_CELL_W;
            const int y = oy + (cell / PRINT_CELLS_ACROSS) * PRINT_CELL_H;
            if (!PlaceCard(&sheet, path, x, y)) {
                return 0;
            }
        }
        char name[64];
        snprintf(name, sizeof(name), PRINT_FRONTS_FILE, n);
        if (!SaveSheet(&sheet, output_folder, name)) {
            return 0;
        }
    }
    return 1;
}

// Changes the engine's element paths, generated folder and picture size and does not put them
// back, even when it fails part way. PrintSheetsCreateFiles follows it with the clean-up and the
// play deck; any other caller has to do the same.
char PrintSheetsGenerateDeck(LoadCards* loader, const PrintSheetOptions* options, const char* output_folder) {
    if (!loader || !options) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid Parameters");
        return 0;
    }
    Cards* cards = loader->GetCards();
    const int deck = DecksGetCurDeckNum(loader);
    if (deck < 0 || deck >= cards->DecksGetNumDecks()) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid deck num %d", deck);
        return 0;
    }
    // Printing asks for no overlay; GenerateDeckIfNeeded makes the same call with 0 when it
    // prepares the deck for play.
    DecksSetupElementPathsForCardBackAndDeckSide(loader, 1);
    // Values above 2 fall back to shape 0.
    const int shape = options->card_shape <= 2 ? options->card_shape : 0;
    if (!cards->DecksLoadDeckSettings(deck) || !cards->DecksApplyDeckSettings(deck, shape)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not apply the settings of deck %d", deck);
        return 0;
    }
    char temp[PRINT_PATH_SIZE];
    const char* temp_folder = PrefFolderGetSubFolder(PRINT_TEMP_FOLDER, 1);
    if (!temp_folder || !temp_folder[0] || strlen(temp_folder) >= 500) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No usable temporary folder");
        return 0;
    }
    // Keeps its own copy, so later folder calls cannot change the text before it is used.
    EngSafeStrcpy(temp, temp_folder, sizeof(temp));
    char out[PRINT_PATH_SIZE];
    if (output_folder) {
        EngSafeStrcpy(out, output_folder, sizeof(out));
    } else {
        // The sheets go into the Downloads folder, made where a new home lacks it, and nowhere else: the folder the
        // module falls back to without one is not where the player is told to look.
        const char* downloads = EngMiscMakeDownloadsDirectory(nullptr, 0)
                                    ? PrefFolderGetDownloadsSubFolder(PRINT_OUTPUT_FOLDER, 1)
                                    : nullptr;
        if (!IsDownloadsPrintFolder(downloads)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "No usable output folder <%s>", downloads ? downloads : "");
            return 0;
        }
        EngSafeStrcpy(out, downloads, sizeof(out));
    }
    // This matters for a folder named by the caller; the Downloads folder has already been found
    // to exist by this point.
    if (!EngFileDirectoryExists(out) && !EngFileCreateDirectory(out, 1)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not create <%s>", out);
        return 0;
    }
    if (!cards->GenerateSetGeneratedCardsPath(temp, PRINT_GEN_FOLDER, 1, 1)) {
        return 0;
    }
    // Gives print mode 1 without blur and 2 with it; mode 0 would select the size used for play.
    if (!loader->UpdateGenerationDetailsWithTextureQuality(1 + (options->blur ? 1 : 0))) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not set the print size");
        return 0;
    }
    // Marks the cards as needing generation, now that the folder and size are set and before the
    // generator runs.
    cards->SetCardsNeedGeneratingFlag();
    ShowNotice(loader, "Print_GenHighResDeck");
    // Only a result of exactly 1 counts as success.
    if (cards->GenerateAllCards() != 1) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Generating the print pictures failed");
        return 0;
    }
    const char* generated = cards->GenerateGetGeneratedCardsPath();
    if (!generated || !generated[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No generated folder");
        return 0;
    }
    char gen[PRINT_PATH_SIZE];
    EngSafeStrcpy(gen, generated, sizeof(gen));
    return PrintSheetsWrite(gen, out, options->images_size, loader);
}

// Works on whatever folder the engine currently generates into. If the print job failed before
// switching folders, that is not the print folder, and the name test refuses to delete it.
char PrintSheetsRemoveGeneratedCards(LoadCards* loader) {
    if (!loader) {
        return 0;
    }
    const char* generated = loader->GetCards()->GenerateGetGeneratedCardsPath();
    // Only the print folder is ever emptied here: the deck's own pictures are not ours to remove.
    const size_t len = generated ? strlen(generated) : 0;
    const size_t tail = strlen("/" PRINT_GEN_FOLDER);
    // Compares the last ten characters with "/PrintDeck", so "PrintDeckGen/PrintDeck" passes while
    // "PrintDeckGen" alone, ending in "intDeckGen", does not. The length test first keeps the
    // comparison inside the string, and a null folder fails it as length 0.
    if (len < tail || strcmp(generated + len - tail, "/" PRINT_GEN_FOLDER) != 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Generated folder is not the print folder");
        return 0;
    }
    return loader->GetCards()->GenerateDeleteGeneratedFilesAndDirectory();
}

// Returns to the play size and marks the cards before asking for a real generation, not a check.
// GenerateDeckIfNeeded may itself switch the player to deck 0 if their own deck fails.
char PrintSheetsRestoreDeck(LoadCards* loader) {
    if (!loader) {
        return 0;
    }
    loader->UpdateGenerationDetailsWithTextureQuality(0);
    loader->GetCards()->SetCardsNeedGeneratingFlag();
    return loader->GenerateDeckIfNeeded(0, 0) >= 0;
}

char PrintSheetsCreateFiles(LoadCards* loader, const PrintSheetOptions* options, const char* output_folder) {
    if (!loader || !options) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid Parameters");
        return 0;
    }
    Cards* cards = loader->GetCards();
    // Read before it is overwritten, so the setting can be put back after printing.
    const char four = cards->DecksGetFourColourSetting();
    // Printed decks always have two-colour suits.
    cards->DecksSetFourColourSetting(0);
    const char ok = PrintSheetsGenerateDeck(loader, options, output_folder);
    if (ok) {
        ShowNotice(loader, "Print_CleaningUp");
    }
    // Runs after failures as well. It comes before the play deck is made again because removal
    // acts on the engine's current generated folder.
    PrintSheetsRemoveGeneratedCards(loader);
    // Restored before the play deck is generated, because GenerateDeckIfNeeded uses the engine's
    // report of a colour change to decide whether to load the faces again.
    cards->DecksSetFourColourSetting(four);
    // A failure here is only logged; the answer still tells whether the sheets were written.
    if (!PrintSheetsRestoreDeck(loader)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Could not generate the deck for play again");
    }
    return ok;
}
