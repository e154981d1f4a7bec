// MpGameScreens.h: the network game's screens in the game's screen set: the pre-game screen 'PRMP' and the paused
// network game screen 'PSMP'.
#pragma once

class MWinScreens;
class PreMpGameCC;
class PausedMpGameCC;

class MpGameScreens {
public:
    explicit MpGameScreens(MWinScreens* screens);
    ~MpGameScreens();
    MpGameScreens(const MpGameScreens&) = delete;
    MpGameScreens& operator=(const MpGameScreens&) = delete;

    // Registers the screens; 1 when every one was added.
    char AddScreens();
    PreMpGameCC* GetPreMpGameCC() const { return m_pre; }
    PausedMpGameCC* GetPausedMpGameCC() const { return m_paused; }

private:
    MWinScreens* m_screens;
    PreMpGameCC* m_pre;
    PausedMpGameCC* m_paused;
};
