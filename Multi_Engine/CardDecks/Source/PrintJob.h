// PrintJob.h: a print job for the print screen, over the sheets writer, taking the player's three print option
// bytes as the profile stores them.
#pragma once

#include "EngTypes.h"

class LoadCards;

// Writes the seven sheets of the current deck (images size, card shape, blur as stored) into the output folder
// (null: "Plondervik Davave Printing" in Downloads); the deck is made again for play whatever happened.
char DeckPrintCreateFiles(LoadCards* loader, const EngUInt8 options[3], const char* output_folder);
