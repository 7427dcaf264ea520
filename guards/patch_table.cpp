// The table of every guarded site, indexed by patch number.
#include "guards/patch_table.h"

#include "guards/extradata/extradata_patches.h"
#include "guards/heap/heap_patches.h"
#include "guards/interface/interface_patches.h"
#include "guards/render/render_patches.h"
#include "patch/installer.h"

// clang-format off
const PatchEntry PatchTable[PatchCount] = {
    {&Patch0Record, &Patch0Counter},
    {&Patch1Record, &Patch1Counter},
    {&Patch2Record, &Patch2Counter},
    {&Patch3Record, &Patch3Counter},
    {&Patch4Record, &Patch4Counter},
    {&Patch5Record, &Patch5Counter},
    {&Patch6Record, &Patch6Counter},
    {&Patch7Record, &Patch7Counter},
    {&Patch8Record, &Patch8Counter},
    {&Patch9Record, &Patch9Counter},
    {&Patch10Record, &Patch10Counter},
    {&Patch11Record, &Patch11Counter},
    {&Patch12Record, &Patch12Counter},
    {&Patch13Record, &Patch13Counter},
    {&Patch14Record, &Patch14Counter},
    {&Patch15Record, &Patch15Counter},
    {&Patch16Record, &Patch16Counter},
    {&Patch17Record, &Patch17Counter},
    {&Patch18Record, &Patch18Counter},
    {&Patch19Record, &Patch19Counter},
    {&Patch20Record, &Patch20Counter},
    {&Patch21Record, &Patch21Counter},
    {&Patch22Record, &Patch22Counter},
    {&Patch23Record, &Patch23Counter},
    {&Patch24Record, &Patch24Counter},
    {&Patch25Record, &Patch25Counter},
    {&Patch26Record, &Patch26Counter},
    {&Patch27Record, &Patch27Counter},
    {&Patch28Record, &Patch28Counter},
    {&Patch29Record, &Patch29Counter},
    {&Patch30Record, &Patch30Counter},
    {&Patch31Record, &Patch31Counter},
    {&Patch32Record, &Patch32Counter},
    {&Patch33Record, &Patch33Counter},
    {&Patch34Record, &Patch34Counter},
    {&Patch35Record, &Patch35Counter},
    {&Patch36Record, &Patch36Counter},
    {&Patch37Record, &Patch37Counter},
    {&Patch38Record, &Patch38Counter},
    {&Patch39Record, &Patch39Counter},
    {&Patch40Record, &Patch40Counter},
    {&Patch41Record, &Patch41Counter},
    {&Patch42Record, &Patch42Counter},
    {&Patch43Record, &Patch43Counter},
    {&Patch44Record, &Patch44Counter},
    {&Patch45Record, &Patch45Counter},
    {&Patch46Record, &Patch46Counter},
    {&Patch47Record, &Patch47Counter},
    {&Patch48Record, &Patch48Counter},
    {&Patch49Record, &Patch49Counter},
    {&Patch50Record, &Patch50Counter},
    {&Patch51Record, &Patch51Counter},
    {&Patch52Record, &Patch52Counter},
    {&Patch53Record, &Patch53Counter},
    {&Patch54Record, &Patch54Counter},
    {&Patch55Record, &Patch55Counter},
    {&Patch56Record, &Patch56Counter},
    {&Patch57Record, &Patch57Counter},
    {&Patch58Record, &Patch58Counter},
    {&Patch59Record, &Patch59Counter},
    {&Patch60Record, &Patch60Counter},
    {&Patch61Record, &Patch61Counter},
    {&Patch62Record, &Patch62Counter},
    {&Patch63Record, &Patch63Counter},
    {&Patch64Record, &Patch64Counter},
    {&Patch65Record, &Patch65Counter},
    {&Patch66Record, &Patch66Counter},
    {&Patch67Record, &Patch67Counter},
    {&Patch68Record, &Patch68Counter},
    {&Patch69Record, &Patch69Counter},
};
// clang-format on

void Installer(const PatchSwitches& switches) {
    // Packs the entries that are not switched off into a local array and hands them over in one
    // call. The switches and the table share one index, the patch number, so a row moved within
    // the table would be governed by another patch's switch.
    PatchEntry installed[PatchCount];
    // Counts the entries kept so far and is also the next free position. It never passes the patch
    // number, so the array cannot overflow, and the places from count onwards hold nothing meant
    // for use.
    int count = 0;
    // Kept entries close up but stay in table order. With only patches 1 and 3 off, positions 0, 1
    // and 2 receive patches 0, 2 and 4, and the 70 rows give a count of 68. From here on a
    // position is no longer a patch number.
    for (int patch = 0; patch < PatchCount; ++patch)
        if (!switches.off[patch]) installed[count++] = PatchTable[patch];
    // The array ends with this function, so a pointer to it must not be kept after the call; the
    // records and counters its entries point to are globals and live on. With every patch off the
    // call is still made, with a count of 0.
    InstallPatches(installed, count);
}
