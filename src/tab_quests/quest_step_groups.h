// What the chain and tree registers share: children from parents, and the file
// of groups of steps. Only their two modules include it.
#pragma once

#include "common.h"
#include "quest_chains.h"

// Children lists from the parents; a dependant beyond a node's capacity is not listed.
template <typename Node, int N>
void StepRebuildChildren(Node (&nodes)[N], int count)
{
    for (int i = 0; i < count; i++) nodes[i].childCount = 0;
    for (int i = 0; i < count; i++) {
        for (int j = 0; j < nodes[i].parentCount; j++) {
            int p = nodes[i].parents[j];
            if (p < 0 || p >= count) continue;
            Node* parent = &nodes[p];
            const int cap = (int)(sizeof parent->children / sizeof parent->children[0]);
            if (parent->childCount < cap) parent->children[parent->childCount++] = i;
        }
    }
}

// A step may be completed once every parent it names is done.
template <typename Group>
bool StepUnlocked(const Group* g, int index)
{
    if (index < 0 || index >= g->nodeCount) return false;
    const auto& n = g->nodes[index];
    for (int j = 0; j < n.parentCount; j++) {
        int p = n.parents[j];
        if (p >= 0 && p < g->nodeCount && !g->nodes[p].done) return false;
    }
    return true;
}

template <typename Group>
int StepDoneCount(const Group* g)
{
    int done = 0;
    for (int i = 0; i < g->nodeCount; i++) done += g->nodes[i].done ? 1 : 0;
    return done;
}

// Completes or reopens a step whose parents allow it, books its reward (toast
// before the save, so a save error stays on screen) and saves the register.
template <typename Group>
StepToggle StepToggleIn(Group* g, int index, const char* completed, const char* reopened, bool (*save)(void))
{
    if (index < 0 || index >= g->nodeCount) return STEP_REFUSED;
    auto* n = &g->nodes[index];
    if (!n->done && !StepUnlocked(g, index)) return STEP_REFUSED;
    n->done = !n->done;
    if (StepBookReward(n, n->done)) ShowNotif(n->done ? completed : reopened);
    save();
    return n->done ? STEP_COMPLETED : STEP_REOPENED;
}

// The register file: header, then each group between its keywords. false when
// the file is locked or the write failed (warning and toast given).
struct StepGroupsFile {
    const char* path;
    const char* header;
    const char* open;                                // "CHAIN" / "TREE"
    const char* close;                               // "ENDCHAIN" / "ENDTREE"
    const char* tag;                                 // log tag
    const char* failed;                              // toast
};
void StepGroupsSaveFailed(const StepGroupsFile& file);
template <typename Group>
bool StepGroupsSave(const StepGroupsFile& file, bool locked, const Group* groups, int count)
{
    FileWriter w;
    bool ok = !locked && FileWriterOpen(&w, file.path);
    if (ok) {
        FileWriterPrintf(&w, "%s\n", file.header);
        for (int g = 0; g < count; g++) {
            FileWriterPrintf(&w, "%s\nname=%s\n", file.open, groups[g].name);
            for (int i = 0; i < groups[g].nodeCount; i++) StepWrite(&w, &groups[g].nodes[i]);
            FileWriterPrintf(&w, "%s\n", file.close);
        }
        ok = FileWriterCommit(&w);
    }
    if (!ok) StepGroupsSaveFailed(file);
    return ok;
}
