/*
 * Defines the LogJson category object in a single translation unit, as linking requires.
 */
#include "JsonLog.h"

FLogCategory LogJson(u"LogJson");
