// Sets.h: the boards: the look of the card table and the screen behind it, the nine built-in boards and the
// player's board files (".brd"), the current board, and its pictures, table mesh and drawing.
#pragma once

#include "EngTexture.h"
#include "EngTriangleList.h"
#include "EngTypes.h"
#include "UserOptionBlocks.h"

class EngTga;

enum {
    SETS_MAX_SETS = 50,
    SETS_NUM_BUILT_IN = 9,
    SETS_NAME_SIZE = 64,
    SETS_FILENAME_SIZE = 512,
    SETS_NUM_STD_TEXTURES = 22,
    SETS_NUM_SHAPES = 12,
    SETS_NUM_GRADIENTS = 8,
    SETS_MAX_TILING = 4,
    // Folder paths outside this range are refused.
    SETS_MIN_DIR_LEN = 26,
    SETS_MAX_DIR_LEN = 443,
    // A board file's lines are read up to this length; the rest of a longer line is skipped.
    SETS_MAX_LINE = 597,
    // Folder index of a built-in board; user boards are 0 (Documents) or 1 (the game's data folder).
    SETS_FOLDER_BUILT_IN = 255,
    SETS_FOLDER_DOCS = 0,
    SETS_FOLDER_PREFS = 1,
    // The board parts the colouring and tiling work on.
    SETS_PART_TABLE = 0,
    SETS_PART_BACKGROUND = 1
};

// One board; the fields are named after their keys in the board file. Held in memory only (the file is text).
typedef struct _SetDesktop {
    EngInt32 BG_TYPE;  // 0 plain colour, 1 standard texture, 2 picture file
    char BG_FILENAME[SETS_FILENAME_SIZE];
    char BG_STD_TEX[SETS_NAME_SIZE];
    ColourRGB BG_COL_1;
    ColourRGB BG_COL_2;
    EngInt32 BG_GRADIENT_TYPE;  // 0 none, 1 colour 1 alone, 2..7 gradients
    EngInt32 BG_TILING[2];      // 0..4 per axis
    EngInt32 TABLE_TYPE;        // 0 no table, 1 standard texture, 2 picture file
    char TABLE_FILENAME[SETS_FILENAME_SIZE];
    char TABLE_STD_TEX[SETS_NAME_SIZE];
    ColourRGB TABLE_COL_1;
    ColourRGB TABLE_COL_2;
    EngInt32 TABLE_GRADIENT_TYPE;
    EngInt32 TABLE_SHAPE;  // 0..11, mask "BoardShape<n+1>.png"
    EngInt32 TABLE_TILING[2];
    float TABLE_EXTRA_SIZE[2];  // a positive v makes the table 1 + v times as wide (high)
    EngUInt8 TABLE_LIT;
} SetDesktop;

// The current board's index lives in the loaded player's options; the owner hands it over.
typedef SetOptionsNew* (*SetsOptionsHook)(void* owner);

class Sets {
public:
    Sets(SetsOptionsHook options, void* owner);
    ~Sets();
    Sets(const Sets&) = delete;
    Sets& operator=(const Sets&) = delete;

    // The current desktop board index in the player's options (a spare while no player is loaded).
    short* GetCurSetVarDesktop();
    SetDesktop* GetCurrentSetDesktop() { return &m_current; }
    int GetNumSetsDesktop() const { return m_num_sets; }
    const char* GetSetNameDesktop(int index) const;
    // 255 for a built-in board, else the folder the board's file was listed from.
    int GetSetFolderDesktop(int index) const;
    int GetSetNumFromNameDesktop(const char* name) const;
    void SetDefaultSettingsDesktop(SetDesktop* set) const;
    // The built-in board of that index (0..8), null outside.
    static const SetDesktop* GetBuiltInSetDesktop(int index);

    // The standard textures: display names and files.
    static const char* GetStandardTextureName(int index);
    int GetStandardTextureNumDesktop(const char* name);
    char* GetStandardTextureFilenameDesktop(const char* name);

    // A board folder's path (folder 0 or 1), or with a name that folder's file path for it; null when refused.
    char* GetDirOrFileNameDesktop(const char* name, char create, char folder);
    // Writes a board file into the data folder's board folder; 1 when written.
    char SaveSetDesktop(const char* name, const SetDesktop* set);
    char SaveCurSetDesktop();
    // 1 made, 0 refused or failed, -1 when the file exists already.
    char CreateNewSetDesktop(const char* name);
    // Rebuilds the list from both folders, loads the current board; the number of boards.
    int GetSetsDesktop();
    char LoadCurSetDesktop();
    void DeleteCurrentSetDesktop();
    // Reads a board file over the default board into the record; 0 when it cannot be opened.
    char ReadSetFile(const char* path, SetDesktop* set);
    char DirListCBDesktop(int index, const char* name, const char* dir_path);

    // Graphics (SetsBoard.cpp).
    char BoardSetTableDimensions(float x, float y, float width, float height, char center_x, char center_y);
    char BoardSetupTableAndBackgroundTexturesQuality(int quality);
    int GetTableTextureSize() const;
    int GetBackgroundTextureSize() const;
    char BoardLoadTable();
    char BoardLoadBackgroundTexture();
    char BoardApplyTextureToData(char part, EngTga* image);
    char BoardApplyGradientToData(char part, EngTga* image);
    void BoardUpdateTablePosition();
    // Draws the table; lighting and blending are left as found.
    void BoardRender();
    void BoardDestroyGraphics();
    EngTexture* GetBackgroundTexture() { return &m_bg_tex; }
    EngTexture* GetTableTexture() { return &m_table_tex; }
    EngTriangleList* GetTableMesh() { return &m_table_mesh; }
    // 1 when the board's background is a picture that was built (else the screen is cleared with BG_COL_1).
    char HasBackgroundPicture();

private:
    SetOptionsNew* Options();
    // A mid-grey image of that size with the part's picture tiled into it and coloured.
    char BuildPartImage(char part, int size, EngTga* image);
    void AddListedSets(char folder);

    SetsOptionsHook m_options_hook;
    void* m_owner;
    SetOptionsNew m_spare_options;
    char m_path[512];
    char m_line[600];
    char m_name[512];
    float m_table_x, m_table_y, m_table_w, m_table_h;
    char m_quality;
    SetDesktop m_current;
    char m_names[SETS_MAX_SETS][SETS_NAME_SIZE];
    EngUInt8 m_folders[SETS_MAX_SETS];
    int m_num_sets;
    // The folder being listed, for the lister's filter.
    const char* m_listing_dir;
    EngTexture m_table_tex;
    EngTriangleList m_table_mesh;
    EngTexture m_bg_tex;
};

// The per-pixel colouring of a board part: weights of colour 1 and 2 for the colouring type at (x, y) of a
// w x h image, and the blend of the mixed colour over one channel (mid-grey takes the mixed colour).
void SetsGradientWeights(int type, int x, int y, int w, int h, float* a, float* b);
int SetsBlendChannel(int mixed, int pixel);
// The name shown for a file in the board editor: whole up to 14 characters, else its last part, else "..."
// and the last 11 characters.
void SetsShortenFilename(const char* path, char* out, int size);
// A name a board file may take: 1 to 63 characters, no '/', '\\' or leading '.'.
char SetsIsNameOk(const char* name);
