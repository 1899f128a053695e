#include "raylib.h"
#include "common.h"
#include "tab_guild.h"

int guild_view = 0;
int guild_req_modal = -1;

void EnsureNamePool(void) {}
void GuildLoad(void) {}
void GuildSave(void) {}
void GuildHandleEscape(void) { guild_view = 0; }
void DrawTabGuild(int, int, const int*, const int*, const int*) {}
void DrawGuildReqModal(const int*, const int*, const int*) {}
