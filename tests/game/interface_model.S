// The game's code of the menus, actors and AI processes at the sites of patches 30 to 50.
#if MODEL_PART == MODEL_CODE
#elif MODEL_PART == MODEL_VTABLES
#elif MODEL_PART == MODEL_ROUTINES
#endif
