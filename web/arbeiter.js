// The page's worker: runs the converter on the file the page hands over.
// The file is read in large slices, each handed to the run in the pieces it
// asks for, so memory stays flat whatever its size while the browser's
// per-call cost of reading (which a block of the run's size would pay a few
// thousand times a GiB) is paid seldom. The table comes back piece by piece,
// gathered into parts of the same size; each part goes to the page as it is
// full (handed over, not copied), which makes a Blob of it while the run
// goes on, and the download of them all when the run is done. Emscripten's
// glue, loaded before this script, has the converter (Module) and its
// memory (HEAPU8).
"use strict";

var cdb2xlsArbeiter = (function () {
    const NICHT_MEHR_LESBAR = "die Datei ist nicht mehr zu lesen (entfernt, umbenannt oder geändert, seit sie gewählt wurde)";
    const scheiben = new Cdb2xlsScheiben();
    let datei = null;
    let groesse = 0;  // the file's size when the page got it
    let ausgang = null;  // the table's part being gathered, `gesammelt` bytes of it
    let gesammelt = 0;
    let name = null;
    let zeilen = 0;  // the rows of the last table
    let gemeldet = 0;

    return {
        lesegrund: "",

        // Up to `max` bytes from `stelle` on into the converter's memory at
        // `ziel`: how many, or -1 when the file cannot be read. The browser
        // refuses a file changed since it was picked (in English, and as if
        // of permissions), and gives nothing of one removed or renamed:
        // both are said in the program's words.
        lies(stelle, ziel, max) {
            let daten;
            try {
                daten = scheiben.ab(stelle, () => datei, max).subarray(0, max);
            } catch (fehler) {
                this.lesegrund = NICHT_MEHR_LESBAR;
                return -1;
            }
            if (daten.length === 0 && max > 0 && stelle < groesse) {
                this.lesegrund = NICHT_MEHR_LESBAR;
                return -1;
            }
            HEAPU8.set(daten, ziel);
            const bis = stelle + daten.length;
            if (bis - gemeldet >= 4 * 1024 * 1024 || bis === datei.size) {
                gemeldet = bis;
                postMessage({ art: "fortschritt", gelesen: bis, groesse: datei.size });
            }
            return daten.length;
        },
        // The next `anzahl` bytes of the table, at `daten` in the converter's memory.
        schreibe(daten, anzahl) {
            while (anzahl > 0) {
                if (ausgang === null) ausgang = new Uint8Array(cdb2xlsScheibe);
                const stueck = Math.min(anzahl, cdb2xlsScheibe - gesammelt);
                ausgang.set(HEAPU8.subarray(daten, daten + stueck), gesammelt);
                gesammelt += stueck;
                daten += stueck;
                anzahl -= stueck;
                if (gesammelt === cdb2xlsScheibe) this.abgeben();
            }
        },
        // The part gathered so far goes to the page.
        abgeben() {
            if (gesammelt === 0) return;
            const teil = gesammelt === cdb2xlsScheibe ? ausgang : ausgang.slice(0, gesammelt);
            postMessage({ art: "teil", teil }, [teil.buffer]);
            ausgang = null;
            gesammelt = 0;
        },
        fertig(ziel) { name = ziel; },
        zeilen(anzahl) { zeilen = anzahl; },
        hinweis(titel, text, zeile) { postMessage({ art: "hinweis", titel, text, zeile }); },
        warnung(zeile) { postMessage({ art: "warnung", zeile }); },

        umwandeln(eingabe, xlsx, zeichensatz, groesseDerSeite) {
            datei = eingabe;
            groesse = groesseDerSeite === undefined ? eingabe.size : groesseDerSeite;
            scheiben.vergessen();
            gesammelt = 0;
            name = null;
            zeilen = 0;
            gemeldet = 0;
            const status = Module.ccall("cdb2xls_umwandeln", "number", ["string", "number", "string"],
                                       [eingabe.name, xlsx ? 1 : 0, zeichensatz || ""]);
            this.abgeben();
            scheiben.vergessen();
            const typ = xlsx ? "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet" : "application/vnd.ms-excel";
            postMessage({ art: "fertig", status, name: status === 0 ? name : null, zeilen, typ });
        },
    };
})();

// The page's file arrives, perhaps before the converter is ready.
let cdb2xlsBereit = false;
let cdb2xlsWartend = null;
Module.onRuntimeInitialized = () => {
    cdb2xlsBereit = true;
    postMessage({ art: "bereit" });
    if (cdb2xlsWartend) {
        const w = cdb2xlsWartend;
        cdb2xlsArbeiter.umwandeln(w.datei, w.xlsx, w.zeichensatz, w.groesse);
    }
};
onmessage = (ereignis) => {
    const d = ereignis.data;
    if (cdb2xlsBereit) cdb2xlsArbeiter.umwandeln(d.datei, d.xlsx, d.zeichensatz, d.groesse);
    else cdb2xlsWartend = ereignis.data;
};
