// Generator lists, objective types and the reward table.
#pragma once

void QuestGenInit(void);
