// FacebookLogo.cpp: the Facebook logo texture and its use as a button's background.
#include "FacebookLogo.h"

#include "EngDebug.h"
#include "EngFile.h"
#include "EngTexture.h"
#include "MWinButton.h"

EngTexture fb_tex;

char FacebookCreateGraphics(const char* path) {
    if (!path || !path[0]) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No texture filename specified");
        return 0;
    }
    if (!EngFileExists(path)) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "File <%s> does not exist", path);
        return 0;
    }
    return fb_tex.LoadFromFile(path, 1, 2, 0);
}

void FacebookDestroyGraphics() {
    fb_tex.Destroy();
}

char FacebookAttachLogoToButton(MWinButton* button, char small) {
    if (!button) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "No button");
        return 0;
    }
    if (small) {
        for (int state = MWIN_TS_NORMAL; state < MWIN_NUM_TEXTURE_STATES; state++) {
            button->SetBackTexButToCustomTexP(state, &fb_tex, 0, 0.5f, 0, 1, 0.5f, 1, 1, 1, 0.8f);
        }
        return 1;
    }
    // Pressed and disabled look as at rest, also on a button that showed the small form before.
    for (int state = MWIN_TS_NORMAL; state < MWIN_NUM_TEXTURE_STATES; state++) {
        const float level = state == MWIN_TS_HIGHLIGHTED ? 1.0f : 0.7f;
        button->SetBackTexButToCustomTexP(state, &fb_tex, 0, 0, 0, 0.5f, 0.5f, level, level, level, 1);
    }
    return 1;
}
