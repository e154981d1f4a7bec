// ScoresControl.cpp: the Internet connection's tested state.
#include "ScoresControl.h"

char ScoreIsInternetTested(Game*, char) {
    return 1;
}
