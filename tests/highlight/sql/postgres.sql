-- PostgreSQL: # is an operator, E'' strings take backslash escapes, DDL words are keywords.
SELECT doc #> '{a,b}', doc #>> '{c}' FROM docs WHERE note = E'it\'s' AND other = 'plain';
CREATE OR REPLACE FUNCTION total(OUT n integer) RETURNS SETOF integer
  LANGUAGE sql STRICT IMMUTABLE SECURITY DEFINER AS 'SELECT 1';
GRANT EXECUTE ON FUNCTION total() TO reporting;
ALTER FUNCTION total() STABLE; ALTER FUNCTION total() VOLATILE;
