// EngPicture.cpp: a layered picture's description: loading and saving the .ttx file with its counts and names
// checked, editing textures and layers, and the accessors.
#include "EngPicture.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

#include "EngDebug.h"
#include "EngFile.h"
#include "EngJson.h"
#include "EngMemory.h"
#include "EngTexture.h"

namespace {

// Keeps a picture as three plain arrays: textures, layers, and one vars record per layer at the
// layer's own index. LoadFromFile empties the picture, builds the path, lets ReadJson fill the
// arrays through AllocTexture and AllocLayer, and empties it again if reading fails; SaveToFile
// writes the members that ReadJson reads. Layers name their texture by index, with -1 for none, so
// textures are read first and removing one renumbers the layers. Adding or removing an entry moves
// array contents, so pointers from GetLayer, GetLayerVars or GetTexture must be fetched again
// afterwards.
EngPictureTextureFileCB ep_texture_file_overwrite_cb = nullptr;

// The whole 640x480 virtual screen, used as the draw area until a file or SetDrawArea gives
// another.
const _Dimension kFullArea = {0, 0, 640, 480};

// Reads up to n numbers of an optional array member into out; a missing member leaves out as it is.
void ReadFloats(const json::Object& obj, const char* name, float* out, size_t n) {
    if (!obj.contains(name)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No element <%s>", name);
        return;
    }
    const json::Value& v = obj.at(name);
    // A member that is present but not an array is an error, unlike a missing one: the throw ends
    // in ReadJson's catch and the whole load fails.
    if (!v.is_array()) throw json::Value::type_error::create(302, std::string(name) + " is not an array", &v);
    // The shorter of n and the array's length wins: extra elements are ignored, and a short array
    // leaves the remaining entries of out at the values the caller put there.
    for (size_t i = 0; i < n && i < v.size(); i++) out[i] = v.at(i).get<float>();
}

// A number for a whole-number field must fit it: a file's value out of its range is refused, not wrapped.
template <typename T>
T FitNumber(double value, const char* name, const json::Value& at) {
    // The test is written as "not inside the range" so that a NaN, for which both comparisons are
    // false, is refused too. Floating-point fields skip the test, and a fraction for a
    // whole-number field is cut towards zero, so 2.7 gives 2.
    if (std::is_integral<T>::value &&
        !(value >= (double)std::numeric_limits<T>::min() && value <= (double)std::numeric_limits<T>::max()))
        throw json::Value::out_of_range::create(406, std::string(name) + " is out of range", &at);
    return (T)value;
}

// The value is fetched as a double first, so FitNumber sees it before it is narrowed: 256 for an
// 8-bit field throws instead of turning into 0. A missing required member throws from at(); a
// missing optional one is logged and leaves *out alone.
template <typename T>
void ReadNumber(const json::Object& obj, const char* name, T* out, bool required) {
    if (!required && !obj.contains(name)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No element <%s>", name);
        return;
    }
    const json::Value& v = obj.at(name);
    *out = FitNumber<T>(v.get<double>(), name, v);
}

// Starts from the current rectangle, so a missing or short array changes only what it supplies:
// [10, 20] moves x and y and keeps the width and height.
void ReadDimension(const json::Object& obj, const char* name, _Dimension* d) {
    float f[4] = {d->x, d->y, d->width, d->height};
    ReadFloats(obj, name, f, 4);
    *d = {f[0], f[1], f[2], f[3]};
}

json::Value Floats(std::initializer_list<float> values) {
    json::Value a = json::Value::array();
    for (float v : values) a.push_back(v);
    return a;
}

}  // namespace

// One callback is shared by all pictures; setting a new one replaces the last, and null clears it.
void EngPicture_SetTextureFileOverwriteCB(EngPictureTextureFileCB callback) { ep_texture_file_overwrite_cb = callback; }
EngPictureTextureFileCB EngPicture_GetTextureFileOverwriteCB() { return ep_texture_file_overwrite_cb; }

// Refuses null, a leading slash, any backslash, and ".." where it forms a whole path part.
// "a/../b" and ".." fail, while "a..b" and "..x" pass, because there the dots are only part of a
// longer name. An empty name passes, which lets a texture have no folder of its own.
char EngPictureIsSafeName(const char* name) {
    if (!name || name[0] == '/') return 0;
    for (const char* p = name; *p; p++) {
        // p == name is tested before p[-1], so the byte in front of the string is not read.
        if (p[0] == '.' && p[1] == '.' && (p == name || p[-1] == '/') && (p[2] == 0 || p[2] == '/')) return 0;
        if (*p == '\\') return 0;
    }
    return 1;
}

EngPicture::EngPicture() {}

EngPicture::~EngPicture() { Destroy(); }

// Graphics go first, while the arrays still exist. The path is released here and not in Free,
// because Free also runs at the start of each load, when the picture's folder has to survive.
void EngPicture::Destroy() {
    DestroyGraphics();
    Free();
    EngFree(m_path, 0, __PRETTY_FUNCTION__);
    m_path = nullptr;
}

void EngPicture::Free() {
    if (m_textures) {
        // The picture owns its texture objects, so each is deleted before the array that holds the
        // only list of them is freed.
        for (int i = 0; i < m_num_textures; i++) delete m_textures[i].texture;
    }
    EngFree(m_textures, 0, __PRETTY_FUNCTION__);
    EngFree(m_layers, 0, __PRETTY_FUNCTION__);
    EngFree(m_vars, 0, __PRETTY_FUNCTION__);
    m_textures = nullptr;
    m_layers = nullptr;
    m_vars = nullptr;
    // Pointers and counts are cleared together, so a second Free finds nothing to delete and the
    // Alloc methods start again from index 0.
    m_num_textures = m_num_layers = 0;
}

void EngPicture::Init() {
    Free();
    m_created = 0;
    m_draw_area = kFullArea;
}

char EngPicture::SetPath(const char* path) {
    // The length is tested before the old path is freed, so a refused path leaves the current one
    // in place.
    if (path && strlen(path) > ENG_PICTURE_FOLDER_SIZE) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Path too long");
        return 0;
    }
    EngFree(m_path, 0, __PRETTY_FUNCTION__);
    // Null and an empty string both store null, which AddTexture reads as "no folder of the
    // picture's own".
    m_path = (path && path[0]) ? EngMallocStringFromString(path, 0, __PRETTY_FUNCTION__) : nullptr;
    return 1;
}

void EngPicture::SetDrawArea(float x, float y, float width, float height) { m_draw_area = {x, y, width, height}; }

void EngPicture::SetDrawArea(const _Dimension* area) {
    if (area) m_draw_area = *area;
}

// Grows the array by one entry and leaves the new last one for the caller to fill. Nothing changes
// until the new block exists, so a failure keeps the picture as it was.
char EngPicture::AllocTexture() {
    if (m_num_textures >= ENG_PICTURE_MAX_TEXTURES) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Too many textures (%d)", m_num_textures + 1);
        return 0;
    }
    void* grown = EngMalloc(sizeof(EngPictureTexture) * (m_num_textures + 1), __PRETTY_FUNCTION__, 1);
    if (!grown) {
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        return 0;
    }
    // A byte copy hands the texture pointers over to the new block. The old block is then freed
    // without deleting them, so each texture keeps a single owner.
    if (m_textures) memcpy(grown, m_textures, sizeof(EngPictureTexture) * m_num_textures);
    EngFree(m_textures, 0, __PRETTY_FUNCTION__);
    m_textures = (EngPictureTexture*)grown;
    m_num_textures++;
    return 1;
}

// Grows layers and vars together to keep index n meaning the same layer in both. Both blocks are
// obtained before either member changes; if one fails, the other is given back and the old arrays
// stay valid.
char EngPicture::AllocLayer() {
    if (m_num_layers >= ENG_PICTURE_MAX_LAYERS) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Too many layers (%d)", m_num_layers + 1);
        return 0;
    }
    void* layers = EngMalloc(sizeof(_EngPictureLayer) * (m_num_layers + 1), __PRETTY_FUNCTION__, 1);
    void* vars = EngMalloc(sizeof(_EngPictureLayerVars) * (m_num_layers + 1), __PRETTY_FUNCTION__, 1);
    if (!layers || !vars) {
        EngFree(layers, 0, __PRETTY_FUNCTION__);
        EngFree(vars, 0, __PRETTY_FUNCTION__);
        DebugStandardError(__PRETTY_FUNCTION__, DEBUG_ERR_OMEM);
        return 0;
    }
    if (m_layers) memcpy(layers, m_layers, sizeof(_EngPictureLayer) * m_num_layers);
    if (m_vars) memcpy(vars, m_vars, sizeof(_EngPictureLayerVars) * m_num_layers);
    EngFree(m_layers, 0, __PRETTY_FUNCTION__);
    EngFree(m_vars, 0, __PRETTY_FUNCTION__);
    m_layers = (_EngPictureLayer*)layers;
    m_vars = (_EngPictureLayerVars*)vars;
    _EngPictureLayer* l = &m_layers[m_num_layers];
    // These values hold until the caller sets others: no texture, and the main area a file gets
    // when it has no "Main Area".
    l->texture_number = -1;
    l->main_area = {0, 0, 1, 1};
    m_num_layers++;
    return 1;
}

// Expects the empty picture that Init leaves, since it appends to the arrays. Any return of 0 may
// leave some textures and layers in place, which LoadFromFile clears. Missing required members and
// wrong types arrive as exceptions and are turned into a logged 0.
char EngPicture::ReadJson(const char* path) {
    json::Object obj;
    if (!EngJsonReadObjectFromFile(&obj, path)) return 0;
    try {
        if (!obj.is_object()) throw json::Value::type_error::create(302, "not an object", &obj);
        if (obj.contains("Draw Area")) ReadDimension(obj, "Draw Area", &m_draw_area);
        const json::Array& textures = obj.at("Textures");
        const json::Array& layers = obj.at("Layers");
        if (!textures.is_array() || !layers.is_array())
            throw json::Value::type_error::create(302, "Textures and Layers must be arrays", &obj);
        // Both counts are checked before the first allocation, so an oversized file is refused
        // without growing the arrays step by step.
        if (textures.size() > ENG_PICTURE_MAX_TEXTURES || layers.size() > ENG_PICTURE_MAX_LAYERS) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "Too many textures (%zu) or layers (%zu)", textures.size(),
                          layers.size());
            return 0;
        }
        for (const json::Value& t : textures) {
            const std::string folder = t.at("Path").get<std::string>();
            const std::string file = t.at("Filename").get<std::string>();
            // A picture's textures come from the bundle's folders: a name may not climb out of them.
            if (!EngPictureIsSafeName(folder.c_str()) || !EngPictureIsSafeName(file.c_str()) ||
                strchr(file.c_str(), '/')) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Texture name leaves the picture's folders <%s> <%s>",
                              folder.c_str(), file.c_str());
                return 0;
            }
            if (!AllocTexture()) return 0;
            // The entry is looked up after AllocTexture because that call has just moved the
            // array.
            EngPictureTexture* e = &m_textures[m_num_textures - 1];
            snprintf(e->folder, sizeof e->folder, "%s", folder.c_str());
            snprintf(e->file, sizeof e->file, "%s", file.c_str());
        }
        for (const json::Value& j : layers) {
            if (!AllocLayer()) return 0;
            _EngPictureLayer* l = &m_layers[m_num_layers - 1];
            snprintf(l->name, sizeof l->name, "%s", j.at("Name").get<std::string>().c_str());
            // An empty name becomes the layer's index, counted from 0: the first unnamed layer at
            // the top of the file is "Layer 0".
            if (!l->name[0]) snprintf(l->name, sizeof l->name, "Layer %d", m_num_layers - 1);
            const double tex = j.at("TexNum").get<double>();
            // Clamping comes before rounding so that a huge number cannot overflow the long; -2
            // and 1e6 are merely ends that the next line can reject.
            const long rounded = std::lround(std::fmax(-2.0, std::fmin(tex, 1e6)));
            // An index outside the textures already read becomes -1 and the load goes on. With 3
            // textures, 2.4 rounds to 2 and is kept, while 2.6 rounds to 3 and gives -1.
            l->texture_number = (rounded < -1 || rounded >= m_num_textures) ? -1 : (EngInt32)rounded;
            ReadDimension(j, "Main Area", &l->main_area);
            ReadNumber(j, "Trans Type", &l->trans_type, false);
            // A number outside 0 to 4 is logged and replaced by 0; it does not fail the load.
            if (l->trans_type > 4 || l->trans_type < 0) {
                DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid trans type %d.", l->trans_type);
                l->trans_type = 0;
            }
            // The temporary arrays start at zero, so a missing or short member gives zeros for the
            // values it lacks.
            float speeds[2] = {0, 0};
            ReadFloats(j, "Trans Speeds", speeds, 2);
            l->trans_speed = speeds[0], l->trans_speed_factor = speeds[1];
            ReadDimension(j, "Trans End Area", &l->trans_end_area);
            // Testing for the member first keeps its absence out of the error log; ReadFloats
            // would report it.
            if (j.contains("Trans Random Area")) ReadDimension(j, "Trans Random Area", &l->trans_random_area);
            float flags[2] = {0, 0};
            ReadFloats(j, "RotFlags", flags, 2);
            // The flags share one array of floats in the file, so each goes through FitNumber on
            // its own to get the range check ReadNumber would have made.
            l->rotation_on = FitNumber<char>(flags[0], "RotFlags", j);
            l->rotation_type = FitNumber<char>(flags[1], "RotFlags", j);
            float rot[4] = {0, 0, 0, 0};
            ReadFloats(j, "RotValues", rot, 4);
            l->rotation_start = rot[0], l->rotation_end = rot[1];
            l->rotation_speed = rot[2], l->rotation_speed_factor = rot[3];
            ReadNumber(j, "Show", &l->show, false);
            ReadNumber(j, "Alpha Level", &l->alpha_level, true);
            ReadNumber(j, "Alpha Blend Type", &l->blend_type, false);
            ReadNumber(j, "Alpha Throb On", &l->throb_on, true);
            ReadNumber(j, "Alpha Throb Min Level", &l->throb_min_level, true);
            ReadNumber(j, "Alpha Throb Speed", &l->throb_speed, true);
            ReadNumber(j, "Alpha Throb Mult", &l->throb_factor, true);
            ReadNumber(j, "TC Default", &l->tc_default, false);
            float tc[4] = {0, 0, 0, 0};
            ReadFloats(j, "TC TC", tc, 4);
            l->tc = {tc[0], tc[1], tc[2], tc[3]};
            float tile[2] = {0, 0}, speed[2] = {0, 0};
            ReadFloats(j, "TC Tile", tile, 2);
            l->tc_tile = {tile[0], tile[1]};
            ReadNumber(j, "TC Move", &l->tc_move, false);
            ReadFloats(j, "TC Speed", speed, 2);
            l->tc_speed = {speed[0], speed[1]};
            // Comes last, once all of the layer's settings are in place.
            ResetLayerVars(m_num_layers - 1);
        }
    } catch (const json::Exception& e) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "json::Exception <%s>", e.what());
        return 0;
    }
    return 1;
}

// Builds the path for both loading and saving; signature is the caller's name, so the log points
// to the public method. For example, folder "a", name "b" and the extension flag give "a/b.ttx".
// Because a given folder also goes to SetPath, saving into another folder changes where AddTexture
// looks afterwards.
char EngPicture::FilePath(const char* signature, const char* folder, const char* name, char add_extension,
                          char* path, size_t size) {
    if (!name || !name[0]) {
        DebugErrorAlt(signature, "No filename");
        return 0;
    }
    // A given folder becomes the picture's own, where its textures are looked for.
    if (folder) {
        snprintf(path, size, "%s/%s%s", folder, name, add_extension ? ".ttx" : "");
        SetPath(folder);
    } else {
        snprintf(path, size, "%s%s", name, add_extension ? ".ttx" : "");
    }
    return 1;
}

// The old picture is dropped before the new name is even checked, so every failure leaves an empty
// picture and not the previous one. The folder set by FilePath stays even then.
char EngPicture::LoadFromFile(const char* folder, const char* name, char add_extension) {
    DestroyGraphics();
    Init();
    // The 8 extra bytes hold the slash, ".ttx" and the terminator, 6 in all; snprintf cuts
    // whatever is longer.
    char path[ENG_PICTURE_FOLDER_SIZE + ENG_PICTURE_FILE_SIZE + 8];
    if (!FilePath(__PRETTY_FUNCTION__, folder, name, add_extension, path, sizeof path)) return 0;
    if (!EngFileExists(path)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "File not found <%s>", path);
        Init();
        return 0;
    }
    m_draw_area = kFullArea;
    if (!ReadJson(path)) {
        // Removes the textures and layers ReadJson had added before it gave up.
        Init();
        return 0;
    }
    Tick(1.0f);
    return 1;
}

// The member names must match those in ReadJson, since a required one under another name makes the
// saved file fail to load. The order of the arrays is what gives textures and layers their index.
char EngPicture::SaveToFile(const char* folder, const char* name, char add_extension) {
    char path[ENG_PICTURE_FOLDER_SIZE + ENG_PICTURE_FILE_SIZE + 8];
    if (!FilePath(__PRETTY_FUNCTION__, folder, name, add_extension, path, sizeof path)) return 0;
    try {
        json::Object obj = json::Value::object();
        const _Dimension& d = m_draw_area;
        obj["Draw Area"] = Floats({d.x, d.y, d.width, d.height});
        obj["Textures"] = json::Value::array();
        for (int i = 0; i < m_num_textures; i++) {
            json::Object t = json::Value::object();
            // ReadJson does not read "Number"; the position in the array decides.
            t["Number"] = i;
            t["Path"] = m_textures[i].folder;
            t["Filename"] = m_textures[i].file;
            obj["Textures"].push_back(t);
        }
        obj["Layers"] = json::Value::array();
        for (int i = 0; i < m_num_layers; i++) {
            const _EngPictureLayer& l = m_layers[i];
            json::Object j = json::Value::object();
            j["Number"] = i;
            j["Name"] = l.name;
            j["TexNum"] = l.texture_number;
            j["Main Area"] = Floats({l.main_area.x, l.main_area.y, l.main_area.width, l.main_area.height});
            j["Trans Type"] = (int)l.trans_type;
            j["Trans Speeds"] = Floats({l.trans_speed, l.trans_speed_factor});
            j["Trans End Area"] =
                Floats({l.trans_end_area.x, l.trans_end_area.y, l.trans_end_area.width, l.trans_end_area.height});
            j["Trans Random Area"] = Floats({l.trans_random_area.x, l.trans_random_area.y, l.trans_random_area.width,
                                             l.trans_random_area.height});
            j["RotFlags"] = Floats({(float)l.rotation_on, (float)l.rotation_type});
            j["RotValues"] = Floats({l.rotation_start, l.rotation_end, l.rotation_speed, l.rotation_speed_factor});
            j["Show"] = (int)l.show;
            j["Alpha Level"] = l.alpha_level;
            j["Alpha Blend Type"] = (int)l.blend_type;
            j["Alpha Throb On"] = (int)l.throb_on;
            j["Alpha Throb Min Level"] = l.throb_min_level;
            j["Alpha Throb Speed"] = l.throb_speed;
            j["Alpha Throb Mult"] = l.throb_factor;
            j["TC Default"] = (int)l.tc_default;
            j["TC TC"] = Floats({l.tc.left_u, l.tc.top_v, l.tc.right_u, l.tc.bottom_v});
            j["TC Tile"] = Floats({l.tc_tile.x, l.tc_tile.y});
            j["TC Move"] = (int)l.tc_move;
            j["TC Speed"] = Floats({l.tc_speed.x, l.tc_speed.y});
            obj["Layers"].push_back(j);
        }
        return EngJsonWriteObjectToFile(obj, path);
    } catch (const json::Exception& e) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "json::Exception <%s>", e.what());
        return 0;
    }
}

// Looks for the file in the given folder, else in the picture's own folder, else by the bare name.
// All checks come before AllocTexture, so a refused texture leaves the picture unchanged.
char EngPicture::AddTexture(const char* folder, const char* file) {
    if (folder && strlen(folder) > ENG_PICTURE_FOLDER_SIZE) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Path too long");
        return 0;
    }
    if (!file || !file[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No filename");
        return 0;
    }
    if (strlen(file) >= ENG_PICTURE_FILE_SIZE) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Filename too long");
        return 0;
    }
    char path[ENG_PICTURE_FOLDER_SIZE + ENG_PICTURE_FILE_SIZE + 2];
    if (folder) {
        snprintf(path, sizeof path, "%s/%s", folder, file);
        if (!EngFileExists(path)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "File not found (A): <%s> / <%s>", folder, file);
            return 0;
        }
    } else if (m_path) {
        snprintf(path, sizeof path, "%s/%s", m_path, file);
        if (!EngFileExists(path)) {
            DebugErrorAlt(__PRETTY_FUNCTION__, "File not found (B): <%s> / <%s>", m_path, file);
            return 0;
        }
    } else if (!EngFileExists(file)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "File not found (C): <%s>", file);
        return 0;
    }
    if (!AllocTexture()) return 0;
    EngPictureTexture* e = &m_textures[m_num_textures - 1];
    // The path built above served only the existence test. A null folder is stored as an empty
    // string, also when the file was found through m_path.
    snprintf(e->folder, sizeof e->folder, "%s", folder ? folder : "");
    snprintf(e->file, sizeof e->file, "%s", file);
    // Existing graphics are rebuilt as a whole to take in the new texture; without graphics, the
    // entry just waits for CreateGraphics.
    if (m_created) {
        DestroyGraphics();
        CreateGraphics();
    }
    return 1;
}

char EngPicture::RemoveTexture(int n) {
    if (n < 0 || n >= m_num_textures) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid tex num %d (%d)", n, m_num_textures);
        return 0;
    }
    // Noted before the teardown, because the choice to rebuild is made after it.
    const char was_created = m_created;
    DestroyGraphics();
    memmove(&m_textures[n], &m_textures[n + 1], sizeof(EngPictureTexture) * (m_num_textures - n - 1));
    m_num_textures--;
    // Layers must follow the shifted indices. When texture 1 of 4 goes, a layer using 1 gets -1,
    // one using 3 now uses 2, and one using 0 is untouched.
    for (int i = 0; i < m_num_layers; i++) {
        if (m_layers[i].texture_number == n)
            m_layers[i].texture_number = -1;
        else if (m_layers[i].texture_number > n)
            m_layers[i].texture_number--;
    }
    if (m_num_textures == 0) {
        EngFree(m_textures, 0, __PRETTY_FUNCTION__);
        m_textures = nullptr;
    }
    if (was_created) CreateGraphics();
    return 1;
}

// Gives a new layer visible starting values: shown, full alpha, and texture coordinates from 0,0
// to 1,1 with a tile of 1 by 1. A null or empty name becomes "Layer n" with the index counted from
// 0.
char EngPicture::AddLayer(const char* name) {
    if (!AllocLayer()) return 0;
    const int n = m_num_layers - 1;
    _EngPictureLayer* l = &m_layers[n];
    if (name && name[0])
        snprintf(l->name, sizeof l->name, "%s", name);
    else
        snprintf(l->name, sizeof l->name, "Layer %d", n);
    l->rotation_speed_factor = 1;
    l->show = 1;
    l->alpha_level = 1;
    l->throb_speed = 0.5f;
    l->throb_factor = 1;
    l->tc_default = 1;
    l->tc = {0, 0, 1, 1};
    l->tc_tile = {1, 1};
    ResetLayerVars(n);
    return 1;
}

char EngPicture::RemoveLayer(int n) {
    if (!CheckLayer(__PRETTY_FUNCTION__, n)) return 0;
    const char was_created = m_created;
    DestroyGraphics();
    // Both arrays close the gap in step. The blocks keep their size, and the leftover last entry
    // lies beyond the count, so it is not copied when AllocLayer next grows them.
    memmove(&m_layers[n], &m_layers[n + 1], sizeof(_EngPictureLayer) * (m_num_layers - n - 1));
    memmove(&m_vars[n], &m_vars[n + 1], sizeof(_EngPictureLayerVars) * (m_num_layers - n - 1));
    m_num_layers--;
    if (was_created) CreateGraphics();
    return 1;
}

// Up means towards index 0. The first layer cannot move and returns 0 without a log entry, while
// an invalid index is logged by CheckLayer.
char EngPicture::MoveLayerUp(int n) {
    if (!CheckLayer(__PRETTY_FUNCTION__, n) || n == 0) return 0;
    std::swap(m_layers[n], m_layers[n - 1]);
    // The vars record travels with its layer; swapping only the layers would give each the other's
    // state.
    std::swap(m_vars[n], m_vars[n - 1]);
    return 1;
}

char EngPicture::MoveLayerDown(int n) {
    if (!CheckLayer(__PRETTY_FUNCTION__, n) || n == m_num_layers - 1) return 0;
    std::swap(m_layers[n], m_layers[n + 1]);
    std::swap(m_vars[n], m_vars[n + 1]);
    return 1;
}

// The caller passes its own signature so that the log names the method that got the bad index.
char EngPicture::CheckLayer(const char* signature, int n) {
    if (m_num_layers == 0 || !m_layers) {
        DebugErrorAlt(signature, "No layers");
        return 0;
    }
    if (n < 0 || n >= m_num_layers) {
        DebugErrorAlt(signature, "Invalid layer num %d (%d)", n, m_num_layers);
        return 0;
    }
    return 1;
}

// The pointer leads into the picture's own array: do not free it, and do not keep it across
// AddLayer, RemoveLayer or a load.
_EngPictureLayer* EngPicture::GetLayer(int n) { return CheckLayer(__PRETTY_FUNCTION__, n) ? &m_layers[n] : nullptr; }

_EngPictureLayerVars* EngPicture::GetLayerVars(int n) {
    if (!m_vars) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No layer vars");
        return nullptr;
    }
    return CheckLayer(__PRETTY_FUNCTION__, n) ? &m_vars[n] : nullptr;
}

EngPictureTexture* EngPicture::GetTexture(int n) {
    // An empty picture gets its own message, so the log tells "nothing loaded" from a wrong index.
    if (!m_textures || m_num_textures == 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No textures");
        return nullptr;
    }
    if (n < 0 || n >= m_num_textures) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Invalid tex num %d (%d)", n, m_num_textures);
        return nullptr;
    }
    return &m_textures[n];
}
