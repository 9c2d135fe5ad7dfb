#include "qv7resp/program_resources.h"
#include "core/resources/qv7resp.h"

// Code page 437. "%1" in IDM_SAVE_ERROR is where the file's path goes.
const TextResource MessageTable[] = {
    {IDM_BAD_DIRECTORY, "QVR0001E: Invalid File directory entry. Enter a fully qualified Korvo path name."},
    {IDM_SAVE_ERROR, "QVR0002E: Error saving file %1. Try a different name."},
    {IDM_OVERWRITE, "QVR0004E: Do you want to overwrite the file?"},
    {IDM_SAVED_UNSYNCED, "QVR0005W: The file is saved, but its folder could not be synced: a system crash may still lose it."},
    {0, nullptr},
};
