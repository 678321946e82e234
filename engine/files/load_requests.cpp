#include "engine/files/load_requests.h"

void noteLoadRequest(LoadRequests::Kind kind, const char* name) {
    LoadRequests* observer = LoadRequests::instance();
    if (observer && name)
        observer->requested(kind, name);
}
