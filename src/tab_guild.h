// Guilds: register, name pools, guild file and the Guild tab.
#pragma once

extern int guild_view;                               // 0 = menu/list
extern int guild_req_modal;                          // -1 = closed

void EnsureNamePool(void);
void GuildLoad(void);
void GuildSave(void);
void GuildHandleEscape(void);
void DrawTabGuild(int x, int y, const int* attributes, const int* skills,
                  const int* effectiveStats);
void DrawGuildReqModal(const int* attributes, const int* skills, const int* effectiveStats);
