// The game's code of the extra-data lists, objects and chain walks at the sites of patches 6 to 29.
#if MODEL_PART == MODEL_CODE
#elif MODEL_PART == MODEL_VTABLES
#elif MODEL_PART == MODEL_ROUTINES
#endif
