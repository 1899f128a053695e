// The quest subsystem's surface towards the shell.
#pragma once

#include "quest_rewards.h"
#include "quest_journal.h"
#include "quest_widgets.h"
#include "quest_list.h"
#include "quest_gen.h"
#include "quest_chains.h"
#include "quest_trees.h"
#include "quest_chains_view.h"
#include "quest_trees_view.h"
#include "quest_tab.h"
#include "quest_builder.h"
#include "quest_builder_modal.h"
#include "quest_builder_pickers.h"
