#include "card_access/card_context.h"

namespace mh::card {

// Zero-initialised static storage: loading the library runs no initialiser for these.
CardContext g_aCardMain[kCardCount];
CardContext g_aCardScan[kCardCount];
CardContext g_aCardSave[kCardCount];

int32_t g_nCardIdCount;
int32_t g_nBoardInitCount;
int32_t g_nBoardInitNum;
int32_t g_anCardNoList[kCardCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
uint32_t g_hCardMutex;
std::atomic<int32_t> g_nArcMonitorRun{0};

}  // namespace mh::card
