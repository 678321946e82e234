/*
 * Hands the address unchanged to the platform layer's page opener.
 */
#include "engine/files/web_page.h"

#include "platform/page_opener.h"

void openWebPage(const char* address) {
    platform::openPage(address);
}
