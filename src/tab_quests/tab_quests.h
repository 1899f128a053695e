// The quest subsystem's surface towards the shell.
#pragma once

#include "quest_rewards.h"
#include "quest_journal.h"
#include "quest_gen.h"
#include "quest_chains.h"
#include "quest_trees.h"
#include "quest_tab.h"
