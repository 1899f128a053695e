// The Quests tab, the story-quest form and the modals main draws for it.
#pragma once

extern bool quest_create;                            // builder (sub-tab 0) or story form open
extern int quest_tab;                                // 0 Quests, 1 Story, 2 Chain, 3 Tree
extern int quest_view;                               // -1 = closed
extern int questSearchFocus;                         // the search box takes the keys

// Escape while quest_create is set: an open item picker first, then the form.
void QuestCreateHandleEscape(void);
void DrawTabQuests(int x, int y, float dt, int playerLevel);
void DrawQuestBuilderModal(float dt);
// isStory 1: "New Story-Quest", quests of type 1; 0: "New Quest", type 0.
void DrawQuestCreateModal(int isStory, float dt);
void DrawQuestViewModal(void);

// Opens the story-quest form with fresh contents and suggested rewards.
void QuestOpenStoryForm(int playerLevel);
