#!/bin/sh
# Door 6 on Talisman, started as "door6.sh NODE SOCKET": Korvanel counts the use on the
# node's door32.sys, its output kept from the caller, then the door takes the script's place.
/talisman/kv/korvanel 6 /talisman/kv /talisman/temp/"$1"/door32.sys >/dev/null 2>&1
exec /talisman/doors/tavern/tavern /talisman/temp/"$1"/door32.sys
