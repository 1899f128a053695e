// Shell state not yet defined by the shell itself.
#include "main.h"

char character_name[NAME_CAP] = "ORRIKA";
