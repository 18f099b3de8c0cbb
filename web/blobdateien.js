// Files for the workbook writer in the page's worker whose content lies in
// Blobs, not in the worker's memory: the browser keeps Blobs in its own
// storage, and moves large ones to disk. Emscripten's files (MEMFS) grow as
// arrays in memory, so a workbook of a large list took gigabytes there; no
// file system of Emscripten's writes to Blobs, hence this one.
//
// A file is written at its end as a rule: the last part stands in a buffer
// until it is full and becomes a Blob. A write before that (the zip writer
// fills in a part's header after its data) is kept as a patch laid over
// what is read. Reads take a large slice at a time (scheiben.js).
//
// cdb2xlsBlobordner(pfad) makes the folder `pfad`, whose files are such.
// It uses Emscripten's FS, from the glue loaded before this script.
"use strict";

var cdb2xlsBlobordner = (function () {
    const kTeil = cdb2xlsScheibe;  // a Blob's size
    const kEINVAL = 28, kEIO = 29, kENOTSUP = 58;  // WebAssembly's (WASI's) errno values

    class Blobinhalt {
        constructor() { this.leeren(); }

        leeren() {
            this.teile = [];      // Blobs of kTeil bytes each
            this.ganz = null;     // one Blob of them all, made for reading
            this.fest = 0;        // their bytes
            this.puffer = null;   // the bytes after them, not yet a Blob
            this.imPuffer = 0;
            this.flicken = [];    // {stelle, daten}: writes into the Blobs
            this.scheiben = new Cdb2xlsScheiben();  // what is read of them, patched
        }

        get groesse() { return this.fest + this.imPuffer; }

        schreibe(daten, stelle) {
            let geschrieben = 0;
            while (geschrieben < daten.length) {
                const hier = stelle + geschrieben;
                if (hier < this.fest) {
                    const stueck = daten.subarray(geschrieben, geschrieben + Math.min(daten.length - geschrieben, this.fest - hier));
                    this.flicken.push({ stelle: hier, daten: stueck.slice() });
                    this.scheiben.vergessen();
                    geschrieben += stueck.length;
                    continue;
                }
                if (hier > this.groesse) throw new FS.ErrnoError(kENOTSUP);  // no holes
                const imTeil = hier - this.fest;
                const stueck = Math.min(daten.length - geschrieben, kTeil - imTeil);
                this.platzFuer(imTeil + stueck);
                this.puffer.set(daten.subarray(geschrieben, geschrieben + stueck), imTeil);
                this.imPuffer = Math.max(this.imPuffer, imTeil + stueck);
                geschrieben += stueck;
                if (this.imPuffer === kTeil) {
                    this.teile.push(new Blob([this.puffer]));
                    this.fest += kTeil;
                    this.imPuffer = 0;
                    this.ganz = null;
                }
            }
            return geschrieben;
        }

        // The buffer holds `anzahl` bytes: it grows by doubling, so that the
        // many small files of a workbook stay small.
        platzFuer(anzahl) {
            const bisher = this.puffer ? this.puffer.length : 0;
            if (anzahl <= bisher) return;
            const neu = new Uint8Array(Math.min(kTeil, Math.max(anzahl, 2 * bisher, 64 * 1024)));
            if (this.puffer) neu.set(this.puffer.subarray(0, this.imPuffer));
            this.puffer = neu;
        }

        lies(ziel, stelle) {
            const anzahl = Math.max(0, Math.min(ziel.length, this.groesse - stelle));
            let gelesen = 0;
            while (gelesen < anzahl) {
                const hier = stelle + gelesen;
                let quelle;
                if (hier >= this.fest) {
                    quelle = this.puffer.subarray(hier - this.fest, this.imPuffer);
                } else {
                    quelle = this.ausBlobs(hier);
                }
                const stueck = Math.min(anzahl - gelesen, quelle.length);
                ziel.set(quelle.subarray(0, stueck), gelesen);
                gelesen += stueck;
            }
            return anzahl;
        }

        // The Blobs' bytes from `stelle` on, the patches laid over them.
        ausBlobs(stelle) {
            const blobs = () => this.ganz || (this.ganz = new Blob(this.teile));
            const flicken = (vorrat, ab) => {
                for (const f of this.flicken) {
                    const von = Math.max(f.stelle, ab), bis = Math.min(f.stelle + f.daten.length, ab + vorrat.length);
                    if (von < bis) vorrat.set(f.daten.subarray(von - f.stelle, bis - f.stelle), von - ab);
                }
            };
            try {
                return this.scheiben.ab(stelle, blobs, 0, flicken);
            } catch (fehler) {
                throw new FS.ErrnoError(kEIO);
            }
        }
    }

    return function (pfad) {
        if (FS.analyzePath(pfad).exists) return;
        FS.mkdirTree(pfad);
        const ordner = FS.lookupPath(pfad).node;
        const ordnerArt = ordner.node_ops;
        ordner.node_ops = Object.assign({}, ordnerArt, {
            mknod(eltern, name, modus, geraet) {
                const knoten = ordnerArt.mknod(eltern, name, modus, geraet);
                if (FS.isFile(knoten.mode)) dateiAusBlobs(knoten);
                return knoten;
            },
        });
    };

    function dateiAusBlobs(knoten) {
        const art = knoten.node_ops;
        knoten.inhalt = new Blobinhalt();
        knoten.node_ops = {
            getattr(k) {
                const attr = art.getattr(k);
                attr.size = k.inhalt.groesse;
                attr.blocks = Math.ceil(attr.size / attr.blksize);
                return attr;
            },
            setattr(k, attr) {
                if (attr.size !== undefined) {
                    if (attr.size === 0) k.inhalt.leeren();
                    else if (attr.size !== k.inhalt.groesse) throw new FS.ErrnoError(kENOTSUP);
                }
                art.setattr(k, Object.assign({}, attr, { size: undefined }));
            },
        };
        knoten.stream_ops = {
            llseek(strom, versatz, woher) {
                const stelle = versatz + (woher === 1 ? strom.position : woher === 2 ? strom.node.inhalt.groesse : 0);
                if (stelle < 0) throw new FS.ErrnoError(kEINVAL);
                return stelle;
            },
            read(strom, puffer, versatz, anzahl, stelle) {
                return strom.node.inhalt.lies(puffer.subarray(versatz, versatz + anzahl), stelle);
            },
            write(strom, puffer, versatz, anzahl, stelle) {
                return strom.node.inhalt.schreibe(puffer.subarray(versatz, versatz + anzahl), stelle);
            },
        };
    }
})();
