âge d'or/1
Albe/2
Allobroges/3-3/11
aqueduc/4-4/1
camp romain/5-5/6 5
Capitole/6-6/9
Carthage/7
Catilina/12-13
censeur/8
chevaliers/9
Cicéron/10-10/4
comices/11
conjuration/12-13
consul/14-15/7 4
curie/16-16/3 2
cursus honorum/17
druides/18
Enée/19-19/10
Etrurie/20
faisceaux/21-21/7
forum/22-22/2 3
Gaule/23-23/11
Helvètes/24-24/11
Junon/25-25/9
Jupiter Stator/26
Latium/27
légion/28-28/5 6
licteurs/29-29/7
louve/30-30/8
Mars/31-31/8
Muses/32
Palatin/33
patriciens/34
Père de la patrie/35
plèbe/36
pont Mulvius/37
préteur/38-38/7
proscription/39
Romulus/40-40/8
Saturne/41
sénat/42-43/3
sénatus-consulte/44-44/3
Sibylle/45
Tibre/46-46/8
toge/47-47/4
tribun de la plèbe/48
Troie/49-49/10
Vestales/50-50/2
