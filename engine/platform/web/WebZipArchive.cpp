#include "engine/bundle/ZipArchive.h"
