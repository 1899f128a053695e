// World registry: regions with their pools, factions, NPC titles, quest context.
#pragma once

void WorldInit(void);
