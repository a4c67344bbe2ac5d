#include "app/state/settings_store.h"
