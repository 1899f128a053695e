// Quest journal and its reward deltas.
#pragma once

void QuestLoad(void);
bool QuestTakeRewardDelta(long long* cpDelta, long long* xpDelta);
