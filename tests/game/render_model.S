// The game's code of the scene graph and rendering at the sites of patches 51 to 69.
#if MODEL_PART == MODEL_CODE
#elif MODEL_PART == MODEL_VTABLES
#elif MODEL_PART == MODEL_ROUTINES
#endif
